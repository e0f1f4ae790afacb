#pragma once
// The page's localized texts, loaded once by string id (35007-35083, 35100-35105, 35120-35125, 35351);
// 35106 and 35107 are the hand-off's, loaded by it alone.
#include <string>

namespace brellin {

// String resource ids of the built-in table and of the language libraries.
enum TextId : unsigned {
    kTextTitle = 35007,
    kTextNeedPlayer = 35061,
    kTypePlaylist = 35062,
    kTypeVideo = 35063,
    kTypeAudio = 35064,
    kTypeFlash = 35065,
    kTypeDirectShow = 35066,
    kCategoryMobileVideo = 35067,
    kCategoryMobileAudio = 35068,
    kCategoryLosslessAudio = 35069,
    kCategoryPlaylist = 35070,
    kCategoryMovie = 35071,
    kCategoryVideoClip = 35072,
    kCategoryAnimation = 35073,
    kTextAddPrompt = 35074,
    kTextCaption = 35075,
    kTextCannotDelete = 35076,
    kTextUse = 35077,
    kTextOpen = 35078,
    kTextPlay = 35079,
    kTextColAssociate = 35080,
    kTextColExtension = 35081,
    kTextColDescription = 35082,
    kTextColType = 35083,
    kTextReportFailed = 35100,
    kTextReportMore = 35101,
    kTextReportMachineWide = 35102,
    kTextReportPassedOver = 35103,
    kTextReportNameTaken = 35104,
    kTextReportApplicationFailed = 35105,
    kTextHandOffFailed = 35106,    // %1 the file
    kTextHandOffBadName = 35107,
    kTextAppDescription = 35120,
    kTextDefaultApps = 35121,
    kTextOpensWith = 35122,
    kTextOpensWithNothing = 35123,
    kTextUserChoiceWins = 35124,
    kTextDefaultAppsUnavailable = 35125,
    kCategoryAviSynth = 35351,
};

struct PageTexts {
    std::wstring m_textTitle;          // 35007
    std::wstring m_textUse;            // 35077
    std::wstring m_textNeedPlayer;     // 35061
    std::wstring m_textAddPrompt;      // 35074
    std::wstring m_textCannotDelete;   // 35076
    std::wstring m_textOpen;           // 35078
    std::wstring m_textPlay;           // 35079
    std::wstring m_textCaption;        // 35075
    std::wstring m_typePlaylist;       // 35062
    std::wstring m_typeFlash;          // 35065
    std::wstring m_typeDirectShow;     // 35066
    std::wstring m_typeVideo;          // 35063
    std::wstring m_typeAudio;          // 35064
    std::wstring m_textColAssociate;   // 35080
    std::wstring m_textColExtension;   // 35081
    std::wstring m_textColDescription; // 35082
    std::wstring m_textColType;        // 35083
    std::wstring m_textReportFailed;   // 35100
    std::wstring m_textReportMore;     // 35101, "%d" stands for the count
    std::wstring m_textReportMachineWide; // 35102
    std::wstring m_textReportPassedOver;  // 35103: user formats whose names cannot be registered
    std::wstring m_textReportNameTaken;   // 35104: "MPlayer" is another program's registered application
    std::wstring m_textReportApplicationFailed; // 35105
    std::wstring m_textAppDescription; // 35120: the player as a registered application
    std::wstring m_textDefaultApps;    // 35121: the system menu item
    // The hover text of a format: %1 extension, %2 program, %3 ProgID.
    std::wstring m_textOpensWith;         // 35122
    std::wstring m_textOpensWithNothing;  // 35123
    // 35124: after the first, when the user's choice in Windows is in front of the association.
    std::wstring m_textUserChoiceWins;
    std::wstring m_textDefaultAppsUnavailable; // 35125: "Default apps…" found nothing to open
};

} // namespace brellin
