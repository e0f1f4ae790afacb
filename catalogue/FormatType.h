#pragma once
// What a format is, as a value rather than its localized name: the type the
// Type column shows, and the kind of registration it gets.
//   FormatType t = FormatTypeOfName(cellText, texts);   // once, where the text is read
//   KindOf(t) == FormatKind::Media;                     // video, audio and anything else
#include <string>

namespace brellin {

struct PageTexts;

// The value is the index of the type's name in the Type cell's choices
// (Catalogue::m_typeNames). kFormatOther: a typed text that names no type.
enum FormatType : int {
    kFormatVideo = 0,
    kFormatAudio = 1,
    kFormatPlaylist = 2,
    kFormatFlash = 3,
    kFormatDirectShow = 4,
    kFormatOther = 5,
};

// How a format is registered: media and playlists with the player itself,
// Flash and DirectShow through the tool's --Open hand-off.
enum class FormatKind { Media, Playlist, Flash, DirectShow };

constexpr FormatKind KindOf(FormatType type)
{
    switch (type) {
    case kFormatPlaylist: return FormatKind::Playlist;
    case kFormatFlash: return FormatKind::Flash;
    case kFormatDirectShow: return FormatKind::DirectShow;
    case kFormatVideo:
    case kFormatAudio:
    case kFormatOther: break;
    }
    return FormatKind::Media;
}

// The type a Type cell's text names. Names are compared exactly, playlist,
// Flash and DirectShow first, so a name shared by two types counts as the
// first of these.
FormatType FormatTypeOfName(const std::wstring& name, const PageTexts& texts);

// The localized name of a type; kFormatOther has none.
const std::wstring& NameOfFormatType(FormatType type, const PageTexts& texts);

} // namespace brellin
