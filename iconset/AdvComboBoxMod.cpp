#include "iconset/AdvComboBoxMod.h"

#include "iconset/AdvDropWnd.h"

CAdvComboBoxMod::CAdvComboBoxMod()
{
    RegisterWindowClass();
}

CAdvComboBoxMod::~CAdvComboBoxMod() = default;

void CAdvComboBoxMod::RegisterWindowClass()
{
    RegisterComboClass(kClassName);
}

bool CAdvComboBoxMod::Attach(HWND window)
{
    if (!Window::Attach(window))
        return false;
    PreSubclassWindow();
    return true;
}

bool CAdvComboBoxMod::Create(DWORD style, const RECT& rc, HWND parent, UINT id)
{
    if (!CreateEx(0, kClassName, L"", style, rc, parent, id))
        return false;
    PreSubclassWindow();
    return true;
}

void CAdvComboBoxMod::PreSubclassWindow()
{
    LoadEntriesFromStrings();
    EnsureFont();
}

void CAdvComboBoxMod::LoadEntriesFromStrings()
{
    const int id = GetDlgCtrlID(hwnd());
    const wchar_t* text = nullptr;
    const int length = id > 0 && id <= 0xFFFF
                           ? LoadStringW(win::ResourceModule(), static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0)
                           : 0;
    if (length <= 0 || !text)
        return;
    m_items.clear();
    const std::wstring all(text, static_cast<size_t>(length));
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos)
            end = all.size();
        if (end > start)
            AddString(all.substr(start, end - start));
        start = end + 1;
    }
}

void CAdvComboBoxMod::BeforePaint()
{
    // The selected entry wins over a text loaded by the data exchange.
    if (m_curSel >= 0 && m_curSel < GetCount())
        m_text = m_items[m_curSel]->text;
}

RECT CAdvComboBoxMod::TextRect(const RECT& client, int buttonLeft) const
{
    return {client.left + 4, client.top + 3, buttonLeft - 1 - 2, client.bottom - 3};
}

std::unique_ptr<DropWndCore> CAdvComboBoxMod::NewDropWnd()
{
    return std::make_unique<CAdvDropWnd>(*this);
}

bool CAdvComboBoxMod::PreTranslateMessage(MSG& msg)
{
    if (msg.hwnd != hwnd())
        return false;
    if (msg.message == WM_SYSKEYDOWN && (msg.wParam == VK_UP || msg.wParam == VK_DOWN)) {
        ToggleDropDown();
        return false;
    }
    if (msg.message != WM_KEYDOWN)
        return false;
    switch (msg.wParam) {
    case VK_RETURN:
        if (!m_bDropped)
            return false; // the dialog decides what Enter does
        if (const int row = ListCurSel(); row != -1)
            Send(WM_ACB_SELECTITEM, row);
        return true;
    case VK_ESCAPE:
        if (m_bDropped) {
            CloseDropDown();
            Repaint();
        }
        return true;
    case VK_UP:
        SelectPrevious();
        return true;
    case VK_DOWN:
        SelectNext();
        return true;
    case VK_F4:
        ToggleDropDown();
        return true;
    }
    return false;
}

LRESULT CAdvComboBoxMod::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = Default();
        EnsureFont();
        return result;
    }
    case WM_CHILDACTIVATE:
        EnsureFont();
        break;
    case WM_SETFOCUS:
        m_bHasFocus = true;
        Repaint();
        Notify(CBN_SETFOCUS);
        break;
    case WM_KILLFOCUS:
        Default();
        if (m_pDropWnd)
            CloseDropDown();
        m_bHasFocus = false;
        Repaint();
        Notify(CBN_SELENDCANCEL);
        Notify(CBN_KILLFOCUS);
        return 0;
    default:
        return ComboCore::WindowProc(msg, wp, lp);
    }
    return Default();
}

void DDX_AdvComboText(win::DataExchange& dx, std::wstring& value)
{
    auto* combo = dynamic_cast<CAdvComboBoxMod*>(win::Window::FromHandle(dx.Item(kIconSetComboId)));
    if (!combo)
        return;
    if (dx.saving)
        value = combo->GetShownText();
    else
        combo->SetShownTextQuietly(value);
}
