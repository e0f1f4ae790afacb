/*
 * Builds a live parent window, list view and button for each list test, feeds them input and
 * collects what the list reports. SetUp attaches the control before it inserts the columns, so the
 * insertions already pass through it, and then adjusts the header that the list view made.
 * Messages reaching the parent go into its log, and MessagesOf filters that log later. Input
 * helpers pump the queue or hand over to testsupport, so a test can look at the result straight
 * after the call. TearDown destroys the parent and with it the child windows.
 */
#include "ListFixture.h"

#include <string_view>

#include "listctrl/ListMessages.h"
#include "win/Handles.h"

#include <commctrl.h>


namespace {
constexpr wchar_t kParentClass[] = L"BrellinListTestParent";
} // namespace

bool TestParent::Create()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kParentClass;
    // From the second fixture on this fails because the class is already registered in the
    // process. The result is ignored, as CreateEx then finds the earlier class.
    RegisterClassW(&wc);
    return CreateEx(0, kParentClass, L"List test", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{40, 40, 700, 460},
                    nullptr, 0);
}

LRESULT TestParent::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    // These numbers are handed out at run time, so they cannot be case labels. Recording does not
    // consume a message: it still reaches Default().
    if (msg == WM_XLISTCTRL_CHECKBOX_CLICKED || msg == WM_XLISTCTRL_EDIT_END || msg == WM_XLISTCTRL_COMBO_SELECTION ||
        msg == WM_XEDIT_KILL_FOCUS || msg == WM_XEDIT_VK_ESCAPE || msg == WM_XCOMBOLIST_COMPLETE ||
        msg == WM_XCOMBOLIST_VK_ESCAPE)
        messages.push_back({msg, wp, lp});
    // LVN_COLUMNCLICK is negative while the code field is unsigned, hence the cast.
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == static_cast<UINT>(LVN_COLUMNCLICK))
        ++columnClicks;
    return Default();
}

void ListFixture::SetUp()
{
    ASSERT_TRUE(parent.Create());
    HWND h = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10,
                             10, 560, 300, parent.hwnd(), reinterpret_cast<HMENU>(1006), GetModuleHandleW(nullptr),
                             nullptr);
    ASSERT_TRUE(h);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    ASSERT_TRUE(list.Attach(h));
    other = CreateWindowExW(0, L"BUTTON", L"Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 330, 100, 30,
                            parent.hwnd(), reinterpret_cast<HMENU>(1100), GetModuleHandleW(nullptr), nullptr);
    list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
              LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    static const wchar_t* const kTitles[] = {L"", L"Extension", L"Description", L"Type"};
    static const int kWidths[] = {60, 110, 220, 120};
    for (int i = 0; i < 4; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_CENTER;
        column.cx = kWidths[i];
        column.pszText = const_cast<wchar_t*>(kTitles[i]);
        list.Send(LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    // Column 0 is left-aligned by the list view whatever is asked; the page
    // sets it again and gives every header item the image flag with index 0.
    HWND header = reinterpret_cast<HWND>(list.Send(LVM_GETHEADER));
    for (int i = 0; i < 4; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        // HDM_SETITEMW replaces the whole format, so it starts from the one just read. Without
        // that the string flag would be lost, and the titles with it.
        item.fmt = (item.fmt & ~HDF_JUSTIFYMASK) | HDF_CENTER | HDF_IMAGE;
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.iImage = 0;
        SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    SetForegroundWindow(parent.hwnd());
    SetFocus(list.hwnd());
    PumpPending();
}

void ListFixture::TearDown()
{
    // TearDown runs even when an assertion ended SetUp early, so there may be no parent window.
    if (parent.hwnd())
        DestroyWindow(parent.hwnd());
    PumpPending();
}

int ListFixture::AddRow(const std::wstring& ext, const std::wstring& description, const std::wstring& type,
                        int checked)
{
    const int row = list.InsertItem(list.GetItemCount(), L"");
    list.SetCheckbox(row, 0, checked);
    list.SetItemText(row, 1, ext.c_str());
    list.SetItemText(row, 2, description.c_str());
    list.SetItemText(row, 3, type.c_str());
    return row;
}

std::vector<SentMessage> ListFixture::MessagesOf(UINT msg) const
{
    std::vector<SentMessage> result;
    for (const SentMessage& m : parent.messages) {
        if (m.msg == msg)
            result.push_back(m);
    }
    return result;
}

POINT ListFixture::CellPoint(int row, int column, int dx) const
{
    RECT rc{};
    list.GetSubItemRect(row, column, LVIR_BOUNDS, rc);
    // A negative dx asks for the middle: a cell from 60 to 170 gives x = 115, while dx = 5 gives
    // 65.
    const int x = dx >= 0 ? rc.left + dx : (rc.left + rc.right) / 2;
    return POINT{x, (rc.top + rc.bottom) / 2};
}

void ListFixture::Click(HWND w, POINT client, bool right)
{
    testsupport::Click(testsupport::ScreenPoint(w, client), right);
}

void ListFixture::DoubleClick(HWND w, POINT client)
{
    testsupport::DoubleClick(testsupport::ScreenPoint(w, client));
}

void ListFixture::Key(HWND target, UINT vk)
{
    // A key-down through the page's loop: pre-translation, then its character.
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    // The key is posted, not sent, because only queued messages pass through pre-translation.
    PumpPending();
}

namespace {
BOOL CALLBACK FindComboChild(HWND child, LPARAM result)
{
    // A longer class name is cut to 31 characters, which still cannot equal the 13 characters
    // looked for.
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (std::wstring_view(name) != L"SuperComboBox")
        return TRUE;
    *reinterpret_cast<HWND*>(result) = child;
    // FALSE ends the enumeration, so the first match stands.
    return FALSE;
}

BOOL CALLBACK FindComboUnder(HWND top, LPARAM result)
{
    EnumChildWindows(top, FindComboChild, result);
    // The slot behind result, not a return value, tells whether a child was found; once it is
    // filled the remaining top-level windows are skipped.
    return *reinterpret_cast<HWND*>(result) ? FALSE : TRUE;
}
} // namespace

HWND ListFixture::FindCombo()
{
    // FindWindowW sees top-level windows only, so a combo that is a child window needs the
    // enumeration below. With neither, the result is null.
    if (HWND top = FindWindowW(L"SuperComboBox", nullptr))
        return top;
    // The list's own drop-down is a child of the list.
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindComboUnder, reinterpret_cast<LPARAM>(&found));
    return found;
}

COLORREF PixelAt(HWND w, POINT client)
{
    win::WindowDC dc(w);
    return GetPixel(dc.get(), client.x, client.y);
}
