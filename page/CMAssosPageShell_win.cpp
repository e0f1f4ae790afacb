// The page's links to the Windows shell: "Default apps…" in the system menu,
// and the hover text of a format, computed only while the mouse rests on it.
#include "page/CMAssosPage_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>

#include "assoc/AssociateRows.h"
#include "page/HoverText.h"
#include "win/Dpi.h"
#include "win/Handles.h"
#include "win/SystemServices.h"

namespace brellin {
namespace {

// A system command id: below 0xF000, low four bits clear.
constexpr UINT kDefaultAppsCommand = 0x0110;
constexpr UINT_PTR kHoverTool = 1;
constexpr UINT_PTR kKeyboardTool = 2;
constexpr UINT_PTR kKeyboardTipTimer = 0x4B54;

// What the shell says of a class or an extension; empty when it knows nothing.
std::wstring AssocText(ASSOCSTR what, const std::wstring& association)
{
    using Query = HRESULT(WINAPI*)(ASSOCF, ASSOCSTR, LPCWSTR, LPCWSTR, LPWSTR, DWORD*);
    static const auto query = win::SystemFunction<Query>(L"shlwapi.dll", "AssocQueryStringW");
    if (!query)
        return {};
    wchar_t text[1024] = {};
    DWORD size = 1024;
    if (query(ASSOCF_NOTRUNCATE, what, association.c_str(), nullptr, text, &size) != S_OK)
        return {};
    return text;
}

// One of the tooltip's tools on the list, with the text to show (none: only the tool named).
TOOLINFOW ListTool(HWND list, UINT_PTR id, std::wstring* text = nullptr)
{
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = list;
    tool.uId = id;
    tool.lpszText = text ? text->data() : const_cast<wchar_t*>(L"");
    return tool;
}

} // namespace

unsigned long LaunchDefaultApps(const DefaultAppsTarget& target)
{
    if (!target.handlerClass.empty()) {
        // The 64-bit view: a 32-bit copy on 64-bit Windows sees another CLSID tree.
        win::UniqueHKey key;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, target.handlerClass.c_str(), 0, KEY_READ | KEY_WOW64_64KEY,
                          key.put()) != ERROR_SUCCESS)
            return ERROR_NOT_SUPPORTED;
    }
    using Execute = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
    static const auto execute = win::SystemFunction<Execute>(L"shell32.dll", "ShellExecuteExW");
    if (!execute)
        return ERROR_PROC_NOT_FOUND;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI; // the page says it in its own language
    info.lpVerb = L"open";
    info.lpFile = target.file.c_str();
    info.lpParameters = target.parameters.empty() ? nullptr : target.parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (execute(&info))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_NO_ASSOCIATION;
}

DefaultAppsTarget CMAssosPage::DefaultAppsPage() const
{
    return DefaultAppsTargetFor(win::RunningWindowsVersion(), m_model.Scope() == AssocScope::User);
}

void CMAssosPage::AddDefaultAppsItem()
{
    if (DefaultAppsPage().file.empty())
        return;
    HMENU menu = GetSystemMenu(hwnd(), FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kDefaultAppsCommand, Texts().m_textDefaultApps.c_str());
}

bool CMAssosPage::OpenDefaultApps()
{
    const DefaultAppsTarget target = DefaultAppsPage();
    if (target.file.empty())
        return false;
    const unsigned long error = m_launchDefaultApps ? m_launchDefaultApps(target) : ERROR_NOT_SUPPORTED;
    if (error == ERROR_SUCCESS)
        return true;
    const std::wstring text = Texts().m_textDefaultAppsUnavailable + L"\r\n\r\n" + win::SystemErrorText(error);
    MessageBoxW(hwnd(), text.c_str(), kMessageCaption, MB_OK);
    return false;
}

std::wstring CMAssosPage::HoverText(int row)
{
    if (row < 0 || row >= RowCount())
        return {};
    const Catalogue& c = m_model.m_catalogue;
    // A user row's extension as it is registered: one leading dot dropped.
    const std::wstring extension = row < c.m_builtinCount ? c.m_formats.Extensions[static_cast<size_t>(row)]
                                                          : UserExtensionOf(m_list.GetItemText(row, 1));
    if (!IsUsableUserExtension(extension))
        return {};
    // The shell names a program best (from its version resource), but it reads
    // HKEY_CLASSES_ROOT only, which under Wine lacks the per-user classes.
    const HoverFacts facts = ReadHoverFacts(m_registry, extension, [](const std::wstring& progId) {
        return AssocText(ASSOCSTR_FRIENDLYAPPNAME, progId);
    });
    return HoverTextOf(Texts(), facts);
}

// The list's mouse moves reach the page as WM_SETCURSOR. The tooltip's mouse
// tool is the cell under the mouse; its text changes only with the cell.
void CMAssosPage::TrackHover()
{
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(m_list.hwnd(), &pt);
    LVHITTESTINFO hit{};
    hit.pt = pt;
    m_list.Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const bool onText = hit.iItem >= 0 && (hit.iSubItem == 1 || hit.iSubItem == 2);
    const int row = onText ? hit.iItem : -1;
    const int column = onText ? hit.iSubItem : -1;
    if (m_hoverTip && row == m_hoverRow && column == m_hoverColumn)
        return;
    m_hoverRow = row;
    m_hoverColumn = column;

    if (!EnsureHoverTip())
        return;
    TOOLINFOW tool = ListTool(m_list.hwnd(), kHoverTool);
    // Elsewhere than on a format's text the tool covers the point only, with no text.
    RECT cell{pt.x, pt.y, pt.x + 1, pt.y + 1};
    if (onText) {
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        m_list.Send(LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    }
    m_hoverText = onText ? HoverText(row) : std::wstring();
    tool.rect = cell;
    SendMessageW(m_hoverTip.get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    tool.lpszText = m_hoverText.data();
    SendMessageW(m_hoverTip.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool CMAssosPage::EnsureHoverTip()
{
    if (m_hoverTip)
        return true;
    m_hoverTip.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, nullptr, nullptr));
    if (!m_hoverTip)
        return false;
    m_hoverTipWindow.Attach(m_hoverTip.get());
    SendMessageW(m_hoverTip.get(), TTM_SETMAXTIPWIDTH, 0, 600);
    TOOLINFOW mouse = ListTool(m_list.hwnd(), kHoverTool);
    mouse.uFlags = TTF_SUBCLASS;
    SendMessageW(m_hoverTip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&mouse));
    TOOLINFOW keyboard = ListTool(m_list.hwnd(), kKeyboardTool);
    keyboard.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    SendMessageW(m_hoverTip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&keyboard));
    return true;
}

void CMAssosPage::ScheduleKeyboardTip()
{
    HideKeyboardTip();
    if (!EnsureHoverTip())
        return;
    GetCursorPos(&m_keyboardTipCursor);
    const auto delay = static_cast<UINT>(SendMessageW(m_hoverTip.get(), TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    SetTimer(hwnd(), kKeyboardTipTimer, delay, nullptr);
}

void CMAssosPage::ShowKeyboardTip()
{
    KillTimer(hwnd(), kKeyboardTipTimer);
    const int row = static_cast<int>(m_list.Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (GetFocus() != m_list.hwnd() || row < 0 || !m_hoverTip)
        return;
    m_keyboardTipText = HoverText(row);
    if (m_keyboardTipText.empty())
        return;
    RECT cell{};
    cell.top = 1; // the extension's cell
    cell.left = LVIR_BOUNDS;
    if (!m_list.Send(LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)))
        return;
    POINT below{cell.left, cell.bottom + 1}; // clear of the row's grid line
    MapWindowPoints(m_list.hwnd(), nullptr, &below, 1);
    // Placed as the mouse's tip is: within the list, above the row where below would pass it.
    m_hoverRow = row;
    m_hoverColumn = 1;
    TOOLINFOW tool = ListTool(m_list.hwnd(), kKeyboardTool, &m_keyboardTipText);
    SendMessageW(m_hoverTip.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_hoverTip.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(below.x, below.y));
    SendMessageW(m_hoverTip.get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    m_keyboardTipShown = true;
}

void CMAssosPage::HideKeyboardTip()
{
    KillTimer(hwnd(), kKeyboardTipTimer);
    if (!m_keyboardTipShown || !m_hoverTip)
        return;
    TOOLINFOW tool = ListTool(m_list.hwnd(), kKeyboardTool);
    SendMessageW(m_hoverTip.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    m_keyboardTipShown = false;
    m_hoverRow = -1;
    m_hoverColumn = -1;
}

void CMAssosPage::HideHoverTip()
{
    HideKeyboardTip();
    if (m_hoverTip) {
        SendMessageW(m_hoverTip.get(), TTM_POP, 0, 0);
        // A tip still waiting for the hover delay would show the text of the
        // row that was under the mouse: without a text it shows nothing.
        m_hoverText.clear();
        TOOLINFOW tool = ListTool(m_list.hwnd(), kHoverTool, &m_hoverText);
        SendMessageW(m_hoverTip.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    m_hoverRow = -1;
    m_hoverColumn = -1;
}

void CMAssosPage::PlaceHoverTip(WINDOWPOS& pos)
{
    if ((pos.flags & SWP_NOMOVE) && !(pos.flags & SWP_SHOWWINDOW))
        return;
    RECT now{};
    GetWindowRect(m_hoverTip.get(), &now);
    POINT at = (pos.flags & SWP_NOMOVE) ? POINT{now.left, now.top} : POINT{pos.x, pos.y};
    const int width = (pos.flags & SWP_NOSIZE) ? now.right - now.left : pos.cx;
    const int height = (pos.flags & SWP_NOSIZE) ? now.bottom - now.top : pos.cy;
    RECT list{};
    GetClientRect(m_list.hwnd(), &list);
    MapWindowPoints(m_list.hwnd(), nullptr, reinterpret_cast<POINT*>(&list), 2);
    if (at.y + height > list.bottom) {
        RECT cell{};
        cell.top = m_hoverColumn;
        cell.left = LVIR_BOUNDS;
        POINT rowTop{};
        if (m_hoverRow >= 0 && m_list.Send(LVM_GETSUBITEMRECT, m_hoverRow, reinterpret_cast<LPARAM>(&cell))) {
            rowTop.y = cell.top;
            MapWindowPoints(m_list.hwnd(), nullptr, &rowTop, 1);
        } else {
            GetCursorPos(&rowTop);
        }
        at.y = rowTop.y - height;
    }
    if (at.x + width > list.right)
        at.x = std::max<int>(list.left, list.right - width);
    pos.x = at.x;
    pos.y = at.y;
    pos.flags &= ~SWP_NOMOVE;
}

LRESULT CMAssosPage::HoverTipWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_WINDOWPOSCHANGING)
        m_page.PlaceHoverTip(*reinterpret_cast<WINDOWPOS*>(lp));
    return Window::WindowProc(msg, wp, lp);
}

LRESULT CMAssosPage::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case win::kDpiChangedMessage:
        OnDpiChanged(*reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_GETMINMAXINFO:
        LimitShrinking(*reinterpret_cast<MINMAXINFO*>(lp));
        return 0;
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == kDefaultAppsCommand) {
            OpenDefaultApps();
            return 0;
        }
        break;
    case WM_SETCURSOR: {
        // The mouse moving takes over from the keyboard's tip.
        POINT at{};
        GetCursorPos(&at);
        const bool moved = at.x != m_keyboardTipCursor.x || at.y != m_keyboardTipCursor.y;
        if (moved)
            HideKeyboardTip();
        if (reinterpret_cast<HWND>(wp) == m_list.hwnd() && LOWORD(lp) == HTCLIENT && (moved || !m_keyboardTipShown))
            TrackHover();
        break;
    }
    case WM_TIMER:
        if (wp == kKeyboardTipTimer) {
            ShowKeyboardTip();
            return 0;
        }
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // Only top-level windows hear of a new scheme (high contrast on or
        // off): the list reads its colours again, everything is drawn anew.
        m_list.Send(msg, wp, lp);
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        break;
    }
    return Dialog::WindowProc(msg, wp, lp);
}

} // namespace brellin
