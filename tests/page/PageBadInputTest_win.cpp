// User rows the Associate walk must pass over, from the settings and from the
// Add button: empty or 7-character extensions, extensions with \ / " % or
// control characters; beside them descriptions of 10,000 characters and a
// thousand added rows. Nothing is written for the rows passed over, they are
// named in one message and no longer ticked, the good rows around them are
// associated, and nothing crashes.
#include "PageFixture_win.h"

#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "listctrl/XEdit.h"

using namespace brellin;
using namespace pagetest;

namespace {

using PageBadInput = PageFixture;

// Each bad extension, and the keys its registration would have made: for
// "br\t1" the path "mplayer.br\t1" is the key "mplayer.br" with a subkey.
struct BadExtension {
    std::wstring extension;
    std::vector<std::wstring> classesKeys;
};

const std::vector<BadExtension>& BadExtensions()
{
    static const std::vector<BadExtension> bad = {
        {L"brtbad7", {L".brtbad7", L"mplayer.brtbad7"}},
        {L"br\\t1", {L".br", L"mplayer.br", L".br\\t1", L"mplayer.br\\t1"}},
        {L"br/t", {L".br/t", L"mplayer.br/t"}},
        {L"br\"t", {L".br\"t", L"mplayer.br\"t"}},
        {L"br%t", {L".br%t", L"mplayer.br%t"}},
        {L"br\tt", {L".br\tt", L"mplayer.br\tt"}},
        {std::wstring(L"br") + L'\x01' + L"t", {std::wstring(L".br\x01t"), std::wstring(L"mplayer.br\x01t")}},
        {L"", {L"mplayer."}},
    };
    return bad;
}

void ExpectNothingWrittenFor(const BadExtension& bad)
{
    for (const std::wstring& key : bad.classesKeys)
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << ToUtf8(key);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ExplorerKeyOf(bad.extension))) << ToUtf8(bad.extension);
}

TEST_F(PageBadInput, SettingsRowsThatCannotBeRegisteredAreSkipped)
{
    const std::string longDescription(10000, 'd');
    std::string list;
    for (const BadExtension& bad : BadExtensions())
        if (!bad.extension.empty()) // an item with an empty extension is no row at all
            list += ToUtf8(bad.extension) + "=bad,";
    dist.AddPlayer();
    dist.WriteSettings("assos_video=" + list + "brtv1=" + longDescription + "\r\n");
    const int rows = 52 + static_cast<int>(BadExtensions().size()) - 1 + 1;

    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        ASSERT_EQ(list.GetItemCount(), rows);
        EXPECT_EQ(list.GetItemText(rows - 1, 2).size(), longDescription.size());
        for (int row = 52; row < rows; ++row)
            list.SetCheckbox(row, 0, 1);
        const HWND associate = GetDlgItem(page->hwnd(), kIdAssociate);
        RECT r;
        GetClientRect(associate, &r);
        ClickAt(associate, {r.right / 2, r.bottom / 2});
        ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }, "the report of the names passed over"));
        for (int row = 52; row < rows - 1; ++row)
            EXPECT_EQ(list.GetCheckbox(row, 0), 0) << row;
        EXPECT_EQ(list.GetCheckbox(rows - 1, 0), 1);
        page->EndDialog(IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    const std::wstring& report = boxes[0].text;
    PageTexts texts;
    LoadReportTexts(BuiltinTextSource(), texts);
    EXPECT_TRUE(report.starts_with(texts.m_textReportPassedOver + L"\r\n")) << ToUtf8(report);
    for (const BadExtension& bad : BadExtensions()) {
        if (!bad.extension.empty()) {
            EXPECT_NE(report.find(L"." + bad.extension), std::wstring::npos) << ToUtf8(bad.extension);
        }
    }
    for (const BadExtension& bad : BadExtensions())
        ExpectNothingWrittenFor(bad);
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".brtv1"), L"mplayer.brtv1");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.brtv1"), FromUtf8(longDescription));

    // The next page reads the 20,000-byte description back and ticks the row.
    auto again = MakePage();
    RunPage(*again, [&] {
        ASSERT_EQ(again->m_list.GetItemCount(), rows);
        EXPECT_EQ(again->m_list.GetCheckbox(rows - 1, 0), 1);
        for (int row = 52; row < rows - 1; ++row)
            EXPECT_EQ(again->m_list.GetCheckbox(row, 0), 0) << row;
        again->EndDialog(IDCANCEL);
    });
}

TEST_F(PageBadInput, AThousandAddedRowsAreAssociatedOrPassedOver)
{
    constexpr int kAdded = 1000;
    dist.AddPlayer();
    const std::wstring longDescription(10000, L'e');
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        for (int i = 0; i < kAdded; ++i)
            Press(*page, kIdAdd);
        ASSERT_EQ(list.GetItemCount(), 52 + kAdded);

        // Rows left as Add made them have an empty extension; some get bad ones.
        int row = 52;
        for (const BadExtension& bad : BadExtensions())
            list.SetItemText(row++, 1, bad.extension.c_str());
        list.SetItemText(row, 1, L"brtv2");
        list.SetItemText(row, 2, longDescription.c_str());
        list.SetItemText(52 + kAdded - 1, 1, L"brta1");
        // A control character typed into the cell's editor.
        list.StartEdit(52 + kAdded - 2, 1);
        ASSERT_NE(list.GetEdit(), nullptr);
        SetWindowTextW(list.GetEdit()->hwnd(), L"br\x1Ft");
        PostKey(list.GetEdit()->hwnd(), VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return list.GetItemText(52 + kAdded - 2, 1) == L"br\x1Ft"; }, "the typed extension"));

        for (int r = 52; r < 52 + kAdded; ++r)
            list.SetCheckbox(r, 0, 1);
        Press(*page, kIdAssociate);
        page->EndDialog(IDCANCEL);
    });
    // The names passed over, in one message; rows without a name are not named.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L".br\x1Ft"), std::wstring::npos) << ToUtf8(boxes[0].text);
    EXPECT_EQ(boxes[0].text.find(L"., "), std::wstring::npos) << ToUtf8(boxes[0].text);
    for (const BadExtension& bad : BadExtensions())
        ExpectNothingWrittenFor(bad);
    ExpectNothingWrittenFor({L"br\x1Ft", {L".br\x1Ft", L"mplayer.br\x1Ft"}});
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".brtv2"), L"mplayer.brtv2");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.brtv2"), longDescription);
    // The last of the thousand rows: the walk got to the end.
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".brta1"), L"mplayer.brta1");
}

} // namespace
