/*
 * Checks the compiled dialog templates of the three language layouts against one table of expected
 * controls. The first tests parse the raw DLGTEMPLATEEX bytes from the program's own resources and
 * compare style, text and position. The last test has Windows create each dialog and inspects the
 * resulting windows. Each layout carries a member pointer that picks its column of the table, so
 * the checking loops are shared. Parsing depends on reading the fields strictly in their stored
 * order, and creating the dialogs depends on the window classes being registered first.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Strings.h"
#include "res/resource.h"
#include "win/Handles.h"

namespace {

// ---- What the three layouts must hold ----

enum class Kind { List, Push, DefPush, Check, DisabledCheck, Label, IconSet };

// Position and size are in dialog units, as stored in the template, not in pixels.
struct Placement {
    const wchar_t* text;
    short x, y, cx, cy;
};

// Placements by layout: 194 English, 131 Simplified Chinese, 210 Traditional Chinese.
struct ExpectedControl {
    // Not unique: both labels use IDC_STATIC, so the template test pairs controls by position and
    // the window test skips the labels.
    int id;
    Kind kind;
    Placement en, sc, tc;
};

// The order is part of the check: entry i is compared with item i of each template. A control
// added to the dialogs needs its entry at the same place here.
const ExpectedControl kControls[] = {
    {IDC_FORMAT_LIST, Kind::List, {L"", 7, 20, 337, 162}, {L"", 7, 20, 336, 162}, {L"", 7, 20, 337, 162}},
    {IDC_ADD, Kind::Push, {L"Add", 7, 190, 30, 13}, {L"添加", 7, 189, 27, 13}, {L"添加", 7, 186, 29, 13}},
    {IDC_DELETE, Kind::Push, {L"Delete", 39, 190, 30, 13}, {L"删除", 37, 189, 27, 13}, {L"移除", 39, 186, 29, 13}},
    {IDC_ALL, Kind::Push, {L"All", 83, 190, 30, 13}, {L"全选", 82, 189, 27, 13}, {L"全選", 80, 186, 29, 13}},
    {IDC_NONE, Kind::Push, {L"None", 117, 190, 30, 13}, {L"不选", 114, 189, 27, 13}, {L"不選", 112, 186, 29, 13}},
    {IDC_VIDEO, Kind::Push, {L"Video", 151, 190, 30, 13}, {L"视频", 146, 189, 27, 13}, {L"視頻", 144, 186, 29, 13}},
    {IDC_ASSOCIATE, Kind::DefPush, {L"Associate", 300, 189, 44, 14}, {L"应用关联", 300, 188, 43, 14},
     {L"應用關聯", 301, 185, 43, 14}},
    {IDC_DSHOW_TO_MPC, Kind::DisabledCheck, {L"DirectShow Media Associate to MPC", 8, 7, 125, 10},
     {L"DirectShow媒体文件关联到MPC", 8, 7, 114, 10}, {L"DirectShow媒體檔案關聯到MPC", 8, 7, 114, 10}},
    {IDC_STATIC, Kind::Label, {L"Right Menu:", 150, 8, 44, 8}, {L"关联格式右键菜单:", 136, 8, 61, 8},
     {L"關聯格式右鍵菜單:", 136, 8, 61, 8}},
    {IDC_RIGHTMENU_OPEN, Kind::Check, {L"Open with MPlayer", 199, 7, 73, 10}, {L"使用 MPlayer 打开", 199, 7, 68, 10},
     {L"使用 MPlayer 開啟", 199, 7, 68, 10}},
    {IDC_RIGHTMENU_PLAY, Kind::Check, {L"Play in MPlayer", 279, 7, 59, 10}, {L"使用 MPlayer 播放", 271, 7, 72, 10},
     {L"使用 MPlayer 播放", 272, 7, 72, 10}},
    {IDC_STATIC, Kind::Label, {L"Icons:", 197, 192, 25, 8}, {L"图标集:", 192, 192, 28, 8},
     {L"圖示集:", 193, 189, 28, 8}},
    {IDC_ICONSET, Kind::IconSet, {L"", 225, 191, 60, 12}, {L"", 223, 190, 60, 12}, {L"", 224, 187, 60, 12}},
};

struct Layout {
    int id;
    short cx, cy;
    // Added to the style all three layouts share. Only the Simplified Chinese one has a value, the
    // resizable frame.
    DWORD extraStyle;
    // Selects the column of kControls for this layout, so a new language needs a new member in
    // ExpectedControl and a row in kLayouts.
    Placement ExpectedControl::*placement;
};

const Layout kLayouts[] = {
    {IDD_ASSOC_PAGE_EN, 351, 206, 0, &ExpectedControl::en},
    {IDD_ASSOC_PAGE_SC, 350, 205, WS_THICKFRAME, &ExpectedControl::sc},
    {IDD_ASSOC_PAGE_TC, 351, 202, 0, &ExpectedControl::tc},
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Window class as the template names it (ordinals written as "#n"), and style.
std::wstring ClassOf(Kind kind)
{
    // Push buttons and check boxes share the predefined button class, ordinal 0x80, and differ
    // only in style. The numbers are decimal because StringOrOrdinal formats them with
    // std::to_wstring: 0x80 becomes "#128" and the static class 0x82 becomes "#130".
    switch (kind) {
    case Kind::List: return L"SysListView32";
    case Kind::IconSet: return L"AdvComboBoxCtrl";
    case Kind::Label: return L"#130";
    default: return L"#128";
    }
}

DWORD StyleOf(Kind kind)
{
    switch (kind) {
    case Kind::List: return kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    case Kind::Push: return kChild | WS_TABSTOP | BS_PUSHBUTTON;
    case Kind::DefPush: return kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
    case Kind::Check: return kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
    case Kind::DisabledCheck: return kChild | WS_TABSTOP | BS_AUTOCHECKBOX | WS_DISABLED;
    case Kind::Label: return kChild | WS_GROUP | SS_LEFT;
    case Kind::IconSet: return 0x50010003;
    }
    return 0;
}

// ---- A reader for DLGTEMPLATEEX ----

class TemplateReader {
public:
    explicit TemplateReader(const BYTE* p) : m_p(p), m_start(p) {}
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return Take<short>(); }
    // sz_Or_Ord: empty, an ordinal (as "#n") or a string.
    std::wstring StringOrOrdinal()
    {
        // The first word decides the form. Zero means empty and the loop does not run; 0xFFFF
        // means the next word is an ordinal. Otherwise it is already the first character of the
        // string, so the loop starts with it instead of reading on.
        const WORD first = Word();
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(Word());
        std::wstring s;
        for (WORD c = first; c != 0; c = Word())
            s += static_cast<wchar_t>(c);
        return s;
    }
    void Skip(size_t n) { m_p += n; }
    // Rounds the offset from the start of the template up to a multiple of 4: offset 70 gives 73 &
    // ~3 = 72, while 72 stays 72.
    void AlignDword() { m_p = m_start + ((m_p - m_start + 3) & ~size_t(3)); }

private:
    template <typename T>
    T Take()
    {
        T v;
        // Copied rather than read through a cast pointer, because a DWORD may lie at an address
        // that is only word-aligned.
        memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return v;
    }
    const BYTE* m_p;
    const BYTE* m_start;
};

struct TemplateItem {
    DWORD style;
    short x, y, cx, cy;
    int id;
    std::wstring windowClass, title;
};

struct DialogTemplate {
    WORD version = 0, signature = 0;
    DWORD style = 0;
    short cx = 0, cy = 0;
    std::wstring menu, windowClass, title, font;
    WORD pointSize = 0;
    std::vector<TemplateItem> items;
};

DialogTemplate ReadTemplate(int id)
{
    DialogTemplate t;
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    // A missing template comes back with signature 0, so the caller's check for 0xFFFF fails with
    // a clear message instead of reading through a null pointer.
    if (!found)
        return t;
    TemplateReader r(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));
    t.version = r.Word();
    t.signature = r.Word();
    r.Dword(); // help id
    r.Dword(); // extended style
    t.style = r.Dword();
    const WORD count = r.Word();
    // The dialog's own x and y are not compared, but they must be read to reach the size.
    r.Short();
    r.Short();
    t.cx = r.Short();
    t.cy = r.Short();
    t.menu = r.StringOrOrdinal();
    t.windowClass = r.StringOrOrdinal();
    t.title = r.StringOrOrdinal();
    // The font fields, from here to the font name, exist in a template only when its style asks
    // for a font. They are read without a test because the layouts are all expected to have
    // DS_SETFONT; without it, everything after the title would be misread.
    t.pointSize = r.Word();
    r.Word(); // weight
    r.Skip(2); // italic, charset
    t.font = r.StringOrOrdinal();
    for (WORD i = 0; i < count; ++i) {
        // Each item starts on a DWORD boundary, but the strings and creation data before it can
        // end anywhere. Without this step the fields of the item would be read from the wrong
        // offset.
        r.AlignDword();
        TemplateItem item;
        r.Dword(); // help id
        r.Dword(); // extended style
        item.style = r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        // The id is 32 bits wide in the extended format, against 16 in the plain one. Reading a
        // Word here would shift the class and title that follow.
        item.id = static_cast<int>(r.Dword());
        item.windowClass = r.StringOrOrdinal();
        item.title = r.StringOrOrdinal();
        // The inner call runs first and moves past the length word; the skip then passes over that
        // many bytes. A length of 0 skips nothing.
        r.Skip(r.Word()); // creation data
        t.items.push_back(item);
    }
    return t;
}

} // namespace

TEST(DialogTemplates, HeaderAndEveryControlAsDesigned)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.id);
        const DialogTemplate t = ReadTemplate(layout.id);
        ASSERT_EQ(t.signature, 0xFFFF); // DIALOGEX
        EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS | layout.extraStyle);
        EXPECT_EQ(t.cx, layout.cx);
        EXPECT_EQ(t.cy, layout.cy);
        EXPECT_EQ(t.menu, L"");
        EXPECT_EQ(t.windowClass, L"");
        EXPECT_EQ(t.title, L"");
        EXPECT_EQ(t.font, L"MS Shell Dlg");
        EXPECT_EQ(t.pointSize, 9);
        // Has to stop the test on a mismatch, since the loop uses the same index for kControls and
        // could run past its end.
        ASSERT_EQ(t.items.size(), std::size(kControls));
        for (size_t i = 0; i < t.items.size(); ++i) {
            const ExpectedControl& want = kControls[i];
            // Member access binds tighter than .*, so this reads as want.*(layout.placement): for
            // the Simplified Chinese layout it is want.sc.
            const Placement& at = want.*layout.placement;
            const TemplateItem& got = t.items[i];
            SCOPED_TRACE(want.id);
            EXPECT_EQ(got.id, want.id);
            // windres writes class names in upper case; window classes match regardless of case.
            EXPECT_EQ(brellin::LowerAscii(got.windowClass), brellin::LowerAscii(ClassOf(want.kind)));
            EXPECT_EQ(got.style, StyleOf(want.kind));
            EXPECT_EQ(got.title, at.text);
            EXPECT_EQ(got.x, at.x);
            EXPECT_EQ(got.y, at.y);
            EXPECT_EQ(got.cx, at.cx);
            EXPECT_EQ(got.cy, at.cy);
        }
    }
}

// The Chinese menu check boxes say what the shell verbs will say.
TEST(DialogTemplates, ChineseMenuSwitchesReadLikeTheVerbCaptions)
{
    // Index 9 is IDC_RIGHTMENU_OPEN, counting from the format list at 0. Inserting a control
    // before it shifts this index.
    EXPECT_EQ(ReadTemplate(IDD_ASSOC_PAGE_SC).items[9].title, L"使用 MPlayer 打开");
    EXPECT_EQ(ReadTemplate(IDD_ASSOC_PAGE_TC).items[9].title, L"使用 MPlayer 開啟");
}

namespace {

// FALSE leaves every message to the default dialog handling, so what the test sees comes from the
// template alone.
INT_PTR CALLBACK IgnoreMessages(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The icon-set combo's class is registered by its own code; a stand-in will do here.
void RegisterIconSetStandIn()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    // Must be the same module that CreateDialogParamW is given, because a window class registered
    // by a program is looked up by name and module.
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AdvComboBoxCtrl";
    RegisterClassW(&wc);
}

std::wstring ClassName(HWND hwnd)
{
    wchar_t buf[64] = {};
    GetClassNameW(hwnd, buf, 64);
    return buf;
}

std::wstring Text(HWND hwnd)
{
    wchar_t buf[128] = {};
    GetWindowTextW(hwnd, buf, 128);
    return buf;
}

} // namespace

TEST(DialogTemplates, EachLayoutCreatesItsControls)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    RegisterIconSetStandIn();
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.id);
        win::UniqueWindow page(CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(layout.id), nullptr,
                                                  IgnoreMessages, 0));
        ASSERT_TRUE(page) << GetLastError();
        EXPECT_FALSE(IsWindowVisible(page.get()));
        EXPECT_EQ(Text(page.get()), L"");
        EXPECT_EQ((GetWindowLongW(page.get(), GWL_STYLE) & WS_THICKFRAME) != 0, layout.extraStyle != 0);
        // The low word holds the id of the default button; the high word only flags that there is
        // one.
        EXPECT_EQ(LOWORD(SendMessageW(page.get(), DM_GETDEFID, 0, 0)), IDC_ASSOCIATE);

        int children = 0;
        for (HWND c = GetWindow(page.get(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            ++children;
        // Counts both labels too, so it matches the 13 entries of kControls and also catches a
        // stray extra control.
        EXPECT_EQ(children, 13);
        for (const ExpectedControl& want : kControls) {
            // GetDlgItem returns the first child with a given id, so the second label could not be
            // reached this way.
            if (want.id == IDC_STATIC)
                continue;
            SCOPED_TRACE(want.id);
            HWND control = GetDlgItem(page.get(), want.id);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(Text(control), (want.*layout.placement).text);
            EXPECT_EQ(IsWindowEnabled(control) != FALSE, want.kind != Kind::DisabledCheck);
        }
        EXPECT_EQ(ClassName(GetDlgItem(page.get(), IDC_FORMAT_LIST)), WC_LISTVIEWW);
        EXPECT_EQ(ClassName(GetDlgItem(page.get(), IDC_ICONSET)), L"AdvComboBoxCtrl");
        const LONG listStyle = GetWindowLongW(GetDlgItem(page.get(), IDC_FORMAT_LIST), GWL_STYLE);
        // The view mode is a number in the masked bits, not a flag of its own: LVS_LIST is 3 and
        // contains the bit of LVS_REPORT, 1. Only comparing the masked value tells them apart.
        EXPECT_EQ(listStyle & LVS_TYPEMASK, LVS_REPORT);
        EXPECT_TRUE(listStyle & LVS_SINGLESEL);
    }
}
