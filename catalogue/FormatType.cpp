/*
 * Converts between a format's type and its localized name by comparing with, or picking from, the
 * loaded page texts. Both directions need the same texts, or a name will not lead back to its
 * type.
 */
#include "catalogue/FormatType.h"

#include "catalogue/PageTexts.h"

namespace brellin {

FormatType FormatTypeOfName(const std::wstring& name, const PageTexts& texts)
{
    if (name == texts.m_typePlaylist)
        return kFormatPlaylist;
    if (name == texts.m_typeFlash)
        return kFormatFlash;
    if (name == texts.m_typeDirectShow)
        return kFormatDirectShow;
    if (name == texts.m_typeVideo)
        return kFormatVideo;
    if (name == texts.m_typeAudio)
        return kFormatAudio;
    return kFormatOther;
}

const std::wstring& NameOfFormatType(FormatType type, const PageTexts& texts)
{
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::wstring kNone;
    switch (type) {
    case kFormatVideo: return texts.m_typeVideo;
    case kFormatAudio: return texts.m_typeAudio;
    case kFormatPlaylist: return texts.m_typePlaylist;
    case kFormatFlash: return texts.m_typeFlash;
    case kFormatDirectShow: return texts.m_typeDirectShow;
    case kFormatOther: break;
    }
    return kNone;
}

} // namespace brellin
