/*
 * Plain holder of strings without loading code of its own; the page model, the association session
 * and the row colours read from it.
 */
#pragma once
// The page's localized texts, loaded once by string id (35007-35083, 35351).
#include <string>

namespace brellin {

struct PageTexts {
    std::wstring m_textTitle;          // 35007
    // Copied with m_textOpen and m_textPlay into AssocSettings for the registrations.
    std::wstring m_textUse;            // 35077
    std::wstring m_textNeedPlayer;     // 35061
    std::wstring m_textAddPrompt;      // 35074
    std::wstring m_textCannotDelete;   // 35076
    std::wstring m_textOpen;           // 35078
    std::wstring m_textPlay;           // 35079
    std::wstring m_textCaption;        // 35075
    // RowBackgroundOf searches for the video, audio and playlist names as substrings; flash and
    // DirectShow have no colour of their own there.
    std::wstring m_typePlaylist;       // 35062
    std::wstring m_typeFlash;          // 35065
    std::wstring m_typeDirectShow;     // 35066
    std::wstring m_typeVideo;          // 35063
    std::wstring m_typeAudio;          // 35064
    std::wstring m_textColAssociate;   // 35080
    std::wstring m_textColExtension;   // 35081
    std::wstring m_textColDescription; // 35082
    std::wstring m_textColType;        // 35083
};

} // namespace brellin
