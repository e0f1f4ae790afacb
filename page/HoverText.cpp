#include "page/HoverText.h"

#include "assoc/MemoryRegistry.h"
#include "assoc/CReg.h"

namespace brellin {
namespace {

std::wstring TextValue(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name)
{
    CReg reg(store);
    return reg.QueryString(root, path, name) && reg.Type() == kRegSz ? reg.Text() : std::wstring();
}

} // namespace

std::wstring FillIn(const std::wstring& text, const std::wstring& a1, const std::wstring& a2, const std::wstring& a3)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] >= L'1' && text[i + 1] <= L'3') {
            out += text[i + 1] == L'1' ? a1 : text[i + 1] == L'2' ? a2 : a3;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring HoverTextOf(const PageTexts& texts, const HoverFacts& f)
{
    std::wstring text = f.appName.empty() ? FillIn(texts.m_textOpensWithNothing, f.extension)
                                          : FillIn(texts.m_textOpensWith, f.extension, f.appName, f.progId);
    if (!f.userChoice.empty() && RegistryFolded(f.userChoice) != RegistryFolded(L"mplayer." + f.extension))
        text += L"\r\n" + FillIn(texts.m_textUserChoiceWins, f.userChoice);
    return text;
}

std::wstring UserChoiceOf(RegistryStore& store, const std::wstring& extension)
{
    return TextValue(store, RegRoot::CurrentUser,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + extension +
                         L"\\UserChoice",
                     L"ProgId");
}

std::wstring ProgIdOf(RegistryStore& store, const std::wstring& extension)
{
    return TextValue(store, RegRoot::ClassesRoot, L"." + extension, L"");
}

} // namespace brellin
