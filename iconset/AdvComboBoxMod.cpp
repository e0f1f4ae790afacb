#include "iconset/AdvComboBoxMod.h"

namespace {
constexpr ComboKeyRule kIconSetKeys[] = {
    {VK_RETURN, ComboKeyAction::Choose}, {VK_ESCAPE, ComboKeyAction::Close}, {VK_UP, ComboKeyAction::Previous},
    {VK_DOWN, ComboKeyAction::Next},     {VK_F4, ComboKeyAction::Toggle},
};
} // namespace

const ComboFamily kIconSetFamily{
    .className = CAdvComboBoxMod::kClassName,
    .newItem = nullptr,
    .textInset = {4, 3, 3, 3},
    .selectionWinsOverText = true, // over a text loaded by the data exchange
    .keepsSelectionWhileEmpty = false,
    .movesFromFirstWhenNone = false,
    .dropFrameColor = -1,
    .widthRule = DropWidthRule::ComboUnlessTextsWider,
    .resizeLimit = 0,
    .pressInsideGoesToCombo = false,
    .redrawsListAfterResize = false,
    .choosesByFirstCharacter = false,
    .keys = kIconSetKeys,
    .keyCount = std::size(kIconSetKeys),
};

CAdvComboBoxMod::CAdvComboBoxMod() : ComboCore(kIconSetFamily) {}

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
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself, which
    // need not end in a null, so the returned length bounds the copy below.
    const int length = id > 0 && id <= 0xFFFF
                           ? LoadStringW(win::ResourceModule(), static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0)
                           : 0;
    if (length <= 0 || !text)
        return;
    // Cleared only once a string has been found, so otherwise the existing entries stay.
    m_items.clear();
    const std::wstring all(text, static_cast<size_t>(length));
    size_t start = 0;
    // Empty lines are skipped: "A", an empty line and "B" add two entries. A last line without a
    // line feed ends at size(), and start then passes size() and stops the loop.
    while (start <= all.size()) {
        size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos)
            end = all.size();
        if (end > start)
            AddString(all.substr(start, end - start));
        start = end + 1;
    }
}

LRESULT CAdvComboBoxMod::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CHILDACTIVATE:
        EnsureFont();
        break;
    case WM_SETFOCUS:
        m_bHasFocus = true;
        Repaint();
        Notify(CBN_SETFOCUS);
        break;
    case WM_KILLFOCUS:
        // The default processing runs first here, so this case returns instead of breaking, which
        // would run it a second time.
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

void DDX_AdvComboText(win::DataExchange& dx, int id, std::wstring& value)
{
    auto* combo = dynamic_cast<CAdvComboBoxMod*>(win::Window::FromHandle(dx.Item(id)));
    if (!combo)
        return;
    if (dx.saving)
        value = combo->GetShownText();
    else
        combo->SetShownTextQuietly(value);
}
