/*
 * Builds an XML list that ties file extensions to program keys and returns it as UTF-8 bytes. Text
 * placed in an attribute is escaped by XmlAttributeText first.
 */
#include "cli/DefaultAssociations.h"

#include "assoc/RegisteredApplication.h"
#include "assoc/Registration.h"
#include "base/Strings.h"

namespace brellin {

std::wstring XmlAttributeText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    // A single pass over the input: the & that begins an entity just written is not looked at
    // again, so nothing is escaped twice.
    for (const wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'\t': out += L"&#9;"; break;
        case L'\n': out += L"&#10;"; break;
        case L'\r': out += L"&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string DefaultAssociationsXml(const std::vector<std::wstring>& extensions)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DefaultAssociations>\r\n";
    const std::wstring application = XmlAttributeText(kApplicationName);
    for (const std::wstring& extension : extensions)
        text += L"  <Association Identifier=\"" + XmlAttributeText(ExtensionKeyOf(extension)) + L"\" ProgId=\"" +
                XmlAttributeText(ProgramKeyOf(extension)) + L"\" ApplicationName=\"" + application + L"\" />\r\n";
    text += L"</DefaultAssociations>\r\n";
    // The XML declaration above names UTF-8, so the bytes must be in that encoding.
    return ToUtf8(text);
}

} // namespace brellin
