// Associating per user on Wine's real registry: the keys land under
// HKCU\Software\Classes and nothing machine-wide changes; a write the
// registry refuses is reported and the user's own choice stays.
#include "PageFixture_win.h"

#include <algorithm>
#include <map>

#include "base/Strings.h"
#include "win/Handles.h"

using namespace brellin;
using namespace pagetest;

namespace {

// Both numbers serve as list rows, and kAvi also as an index into the catalogue's Descriptions, so
// a change in the order of the built-in formats moves them.
constexpr int kAvi = 3, kM3u = 48;
const std::wstring kUserClasses = L"Software\\Classes\\";

// Every key and REG_SZ value below root\path, by path.
using Tree = std::map<std::wstring, std::wstring>;
// Walks depth first and adds to out without clearing it, so several subtrees can share one map. A
// key that cannot be opened adds nothing, which makes an absent key show up as a missing entry.
void ReadTree(HKEY root, const std::wstring& path, Tree& out)
{
    win::UniqueHKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return;
    out[path] = L"<key>";
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        // RegEnumValueW overwrites length with the length of the name it found, so it must be set
        // to the full buffer size again on every pass.
        DWORD length = 16384, type = 0, size = 0;
        if (RegEnumValueW(key.get(), i, name, &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        // The "\:" sets a value apart from a subkey of the same name. Where ReadText gives
        // nothing, only the type number is kept, so two such values of one type compare as equal
        // whatever their data.
        out[path + L"\\:" + name] = ReadText(root, path, name).value_or(L"<type " + std::to_wstring(type) + L">");
    }
    // The names of the subkeys are gathered first, so that the key can be closed before the
    // recursion and no chain of handles stays open down the tree.
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(name, length);
    }
    key.reset();
    for (const auto& child : children)
        ReadTree(root, path + L"\\" + child, out);
}

// The per-user classes whole; of the machine's, every top key's name and the
// subtrees of the test's own extensions and program keys.
Tree UserClasses()
{
    Tree t;
    ReadTree(HKEY_CURRENT_USER, L"Software\\Classes", t);
    return t;
}
Tree MachineClasses()
{
    Tree t;
    win::UniqueHKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_READ, key.put()) == ERROR_SUCCESS) {
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            // Stored under the bare name, while ReadTree's paths begin with Software\Classes\, so
            // the two kinds of entry cannot overwrite each other.
            t[name] = L"<top>";
        }
    }
    for (const std::wstring& ext : TestExtensions()) {
        ReadTree(HKEY_LOCAL_MACHINE, L"Software\\Classes\\." + ext, t);
        ReadTree(HKEY_LOCAL_MACHINE, L"Software\\Classes\\mplayer." + ext, t);
    }
    return t;
}

// A changed value is listed twice, once with its old and once with its new text; an added or
// removed one appears once. Equal trees give an empty string.
std::string Difference(const Tree& a, const Tree& b)
{
    std::string out;
    for (const auto& [k, v] : a)
        if (!b.count(k) || b.at(k) != v)
            out += "before: " + ToUtf8(k) + " = " + ToUtf8(v) + "\n";
    for (const auto& [k, v] : b)
        if (!a.count(k) || a.at(k) != v)
            out += "after: " + ToUtf8(k) + " = " + ToUtf8(v) + "\n";
    return out;
}

// The system ends its messages with a line break, which is cut off so the text can be compared
// with the end of a message box. If there is no message for the error, the buffer stays zeroed and
// the result is empty.
std::wstring SystemText(DWORD error)
{
    wchar_t text[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 512,
                   nullptr);
    std::wstring s = text;
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r'))
        s.pop_back();
    return s;
}

class PageScope : public PageFixture {};

TEST_F(PageScope, UserScopeWritesOnlyThePerUserClassesAndGivesThemBack)
{
    dist.AddPlayer();
    dist.AddFile(L"micons.dll");
    // The assos_video entry adds a format of its own, brtv1, which becomes the last of the 53
    // rows, row 52.
    dist.WriteSettings("[tavrin]\nassos_scope=user\nassos_video=brtv1=my clips\n");
    WriteText(HKEY_CURRENT_USER, kUserClasses + L"brellintest.useravi", L"", L"user's player");
    WriteText(HKEY_CURRENT_USER, kUserClasses + L".avi", L"", L"brellintest.useravi");
    // With no per-user .m3u key, this write lands in the machine's classes. So .avi has a per-user
    // default to back up and .m3u has none.
    WriteText(HKEY_CLASSES_ROOT, L".m3u", L"", L"brellintest.m3ufile");
    // Both snapshots are taken after the setup above, so that only what the page does counts as a
    // change.
    const Tree userBefore = UserClasses();
    const Tree machineBefore = MachineClasses();
    const std::wstring player = L"\"" + dist.dir() + L"mplayer.exe\"";

    auto page = MakePage();
    RunPage(*page, [&] {
        EXPECT_EQ(page->Model().Scope(), AssocScope::User);
        ASSERT_EQ(page->m_list.GetItemCount(), 53);
        for (int row : {kAvi, kM3u, 52})
            page->m_list.SetCheckbox(row, 0, 1);
        Press(*page, kIdAssociate);
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
    const std::wstring c = kUserClasses;
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L".avi"), L"mplayer.avi");
    // The earlier default is kept beside the new one; without it the page could not give .avi back
    // further down.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L".avi", L"mplayer backup"), L"brellintest.useravi");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L"mplayer.avi"), page->Model().m_catalogue.m_formats.Descriptions[kAvi]);
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L"mplayer.avi\\DefaultIcon"), dist.dir() + L"micons.dll,1");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L"mplayer.avi\\shell\\open\\command"), player + L" \"%1\"");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L".m3u"), L"mplayer.m3u");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, c + L".m3u", L"mplayer backup")); // its own default was absent
    // The playlist format gets -playlist before the file name, unlike .avi above.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L"mplayer.m3u\\shell\\open\\command"), player + L" -playlist \"%1\"");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, c + L".brtv1"), L"mplayer.brtv1");
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\OpenWithProgids", L"mplayer.avi"));
    const Tree machineAfter = MachineClasses();
    EXPECT_EQ(machineBefore, machineAfter) << Difference(machineBefore, machineAfter);
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".m3u"), L"brellintest.m3ufile");

    // A new start finds the per-user associations.
    page = MakePage();
    RunPage(*page, [&] {
        for (int row = 0; row < page->m_list.GetItemCount(); ++row)
            EXPECT_EQ(page->m_list.GetCheckbox(row, 0), row == kAvi || row == kM3u || row == 52 ? 1 : 0) << row;
        // Associating with every box cleared takes the associations back.
        Press(*page, kIdNone);
        Press(*page, kIdAssociate);
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
    // The trees hold keys as well as values, so even an empty key or a backup value left behind
    // makes this comparison fail.
    const Tree userAfter = UserClasses();
    EXPECT_EQ(userBefore, userAfter) << Difference(userBefore, userAfter);
    EXPECT_EQ(machineBefore, MachineClasses());
    RegDeleteTreeW(HKEY_CURRENT_USER, (kUserClasses + L"brellintest.useravi").c_str());
}

// Wine refuses a non-volatile key below a volatile one: a per-user program key
// left volatile makes every write below it fail.
TEST_F(PageScope, ARefusedWriteIsReportedAndTheUserChoiceStays)
{
    dist.AddPlayer();
    dist.WriteSettings("assos_scope=user\n");
    {
        win::UniqueHKey key;
        // Software\Classes is made sure of first as an ordinary key, so that the volatile option
        // applies to mplayer.avi alone and the writes for mkv can succeed.
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Classes", key.put()), ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kUserClasses + L"mplayer.avi").c_str(), 0, nullptr,
                                  REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
    }
    // Both formats start with a user's choice: the refused one must keep it, the successful one
    // must lose it.
    WriteText(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\UserChoice", L"ProgId", L"brellintest.chosen");
    WriteText(HKEY_CURRENT_USER, ExplorerKeyOf(L"mkv") + L"\\UserChoice", L"ProgId", L"brellintest.chosen");

    auto page = MakePage();
    const auto& extensions = page->Model().m_catalogue.m_formats.Extensions;
    // The position in Extensions is also the list row. If mkv were absent, find would give the
    // size of the list, which the next line catches.
    const int mkv = static_cast<int>(std::find(extensions.begin(), extensions.end(), L"mkv") - extensions.begin());
    ASSERT_LT(mkv, static_cast<int>(extensions.size()));
    RunPage(*page, [&] {
        page->m_list.SetCheckbox(kAvi, 0, 1);
        page->m_list.SetCheckbox(mkv, 0, 1); // which succeeds
        Press(*page, kIdAssociate);
        page->EndDialog(IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"brellin");
    // One box reports the whole run: the heading, a line for the refused .avi, a blank line and
    // the system's reason. The successful .mkv is not listed.
    EXPECT_EQ(boxes[0].text, page->Model().m_catalogue.m_texts.m_textReportFailed + L"\r\n.avi\r\n\r\n" + SystemText(ERROR_CHILD_MUST_BE_VOLATILE));
    // An empty system text would let the comparison above pass without any reason being shown.
    EXPECT_FALSE(SystemText(ERROR_CHILD_MUST_BE_VOLATILE).empty());
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\UserChoice", L"ProgId"), L"brellintest.chosen");
    // A refused program key must leave no trace elsewhere: .avi is neither offered through
    // Explorer's list nor pointed at mplayer.avi, whose subkeys could not be written.
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\OpenWithProgids", L"mplayer.avi"));
    EXPECT_NE(ReadText(HKEY_CURRENT_USER, kUserClasses + L".avi"), L"mplayer.avi");
    // The format that could be associated was, as always.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ExplorerKeyOf(L"mkv") + L"\\UserChoice"));
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kUserClasses + L".mkv"), L"mplayer.mkv");
}

} // namespace
