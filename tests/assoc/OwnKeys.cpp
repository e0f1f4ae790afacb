/*
 * Builds upper-case snapshot labels and uses them to tell the tool's own registry entries from
 * everybody else's. The constructor turns each extension into a program key name and two full
 * value labels. Owns looks a label up in both sets, and Outside drops whatever Owns accepts, so
 * that a before and an after snapshot can be compared.
 */
#include "OwnKeys.h"

#include "assoc/MemoryRegistry.h"

namespace brellin::test {
namespace {

std::wstring Upper(const std::wstring& s)
{
    std::wstring out(s);
    for (auto& c : out)
        c = RegistryUpperCase(c);
    return out;
}

const std::wstring kClasses = L"HKCR\\";

} // namespace

std::wstring OwnKeys::ExtensionKey(const std::wstring& extension)
{
    return kClasses + L"." + Upper(extension);
}

std::wstring OwnKeys::DefaultValue(const std::wstring& extension)
{
    return ExtensionKey(extension) + L"\\:";
}

std::wstring OwnKeys::ExplorerKey(const std::wstring& extension)
{
    return L"HKCU\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\EXPLORER\\FILEEXTS\\." + Upper(extension);
}

std::wstring OwnKeys::UserChoiceKey(const std::wstring& extension)
{
    return ExplorerKey(extension) + L"\\USERCHOICE";
}

OwnKeys::OwnKeys(const std::vector<std::wstring>& extensions)
{
    for (const std::wstring& extension : extensions) {
        const std::wstring programKey = L"MPLAYER." + Upper(extension);
        m_programKeys.insert(programKey);
        m_values.insert(ExtensionKey(extension) + L"\\:MPLAYER BACKUP");
        m_values.insert(ExplorerKey(extension) + L"\\OPENWITHPROGIDS\\:" + programKey);
    }
}

bool OwnKeys::Owns(const std::wstring& label) const
{
    if (m_values.count(label))
        return true;
    if (label.compare(0, kClasses.size(), kClasses) != 0)
        return false;
    // Only the first component below HKCR counts, so HKCR\MPLAYER.AVI\SHELL\OPEN gives MPLAYER.AVI
    // and the whole subtree is owned. A label without a further backslash passes npos as the
    // count, which takes the rest.
    const size_t end = label.find(L'\\', kClasses.size());
    return m_programKeys.count(label.substr(kClasses.size(), end == std::wstring::npos ? end : end - kClasses.size())) != 0;
}

Snapshot OwnKeys::Outside(Snapshot snapshot) const
{
    std::erase_if(snapshot, [&](const auto& entry) { return Owns(entry.first); });
    return snapshot;
}

} // namespace brellin::test
