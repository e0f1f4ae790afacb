#pragma once
// The default-associations file of Windows 8 and later, which
// `Dism /Online /Import-DefaultAppAssociations:FILE`, the Group Policy "Set a
// default associations configuration file" and MDM's ApplicationDefaults read:
//   std::string xml = DefaultAssociationsXml({L"avi", L"mp3"});
//   // <Association Identifier=".avi" ProgId="mplayer.avi" ApplicationName="MPlayer" />
// The ProgIds are the program keys that `brellinc associate` writes; Windows
// skips an entry whose ProgId does not exist on the machine.
#include <string>
#include <string_view>
#include <vector>

namespace brellin {

// Text for an XML attribute between double quotes: & < > " ' as entities,
// tab, LF and CR as character references (attribute normalisation would turn
// them into blanks). Other characters pass unchanged.
std::wstring XmlAttributeText(std::wstring_view text);

// The whole file, UTF-8 without a byte-order mark, CR LF line ends: root
// DefaultAssociations, one Association per extension (given without the
// dot), in the given order.
std::string DefaultAssociationsXml(const std::vector<std::wstring>& extensions);

} // namespace brellin
