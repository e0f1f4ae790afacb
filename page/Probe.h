#pragma once
// Whether the player already owns a format, and which icon library the
// earlier associations used.
#include <cstdint>
#include <string>

#include "assoc/RegistryStore.h"
#include "page/PageTexts.h"

namespace brellin {

// The icon library of earlier associations is taken once per page, from the
// first associated format probed, whether or not its DefaultIcon can be read.
struct IconLibraryDetection {
    std::wstring m_iconLibrary = L"micons.dll";
    bool m_iconLibraryDetected = false;
};

// True while mplayer.<extension> has a readable default value: the per-user
// key under HKCU\Software\Classes when it exists, else the one in HKCR.
bool ProbeAssociation(RegistryStore& store, const std::wstring& extension, IconLibraryDetection& detection);

// "C:\P\skin\micons2.dll,13" -> "micons2.dll"; without a backslash the text
// before the first comma.
std::wstring IconLibraryNameOf(const std::wstring& defaultIcon);

// Row background of a built-in row, by the first type name its type contains:
// video, audio, playlist, anything else. 0x00BBGGRR like a COLORREF.
std::uint32_t RowBackgroundOf(const std::wstring& type, const PageTexts& texts);

} // namespace brellin
