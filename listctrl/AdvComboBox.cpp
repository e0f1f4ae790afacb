/*
 * Sets up the in-cell combo on ComboCore with its own key table, and turns focus loss, Escape and
 * Enter into calls of the OnEscape and OnComplete hooks, which a subclass overrides to end the
 * choice.
 */
#include "listctrl/AdvComboBox.h"

namespace {
constexpr ComboKeyRule kInCellKeys[] = {
    {VK_RETURN, ComboKeyAction::ChooseAndClose},
    {VK_ESCAPE, ComboKeyAction::CloseOrEscape},
    {VK_PRIOR, ComboKeyAction::PageUp},
    {VK_NEXT, ComboKeyAction::PageDown},
    {VK_UP, ComboKeyAction::Previous},
    {VK_DOWN, ComboKeyAction::Next},
    {VK_F4, ComboKeyAction::Toggle},
};

std::unique_ptr<ComboItem> NewChoice(const std::wstring& text)
{
    // Items of this type carry a flag and two values, and their Clone copies these along with the
    // text.
    return std::make_unique<AdvComboItem>(text);
}
} // namespace

const ComboFamily kInCellFamily{
    .className = CAdvComboBox::kClassName,
    .newItem = NewChoice,
    .textInset = {2, 1, 2, 1},
    .selectionWinsOverText = false,
    .keepsSelectionWhileEmpty = true,
    .movesFromFirstWhenNone = true,
    .dropFrameColor = COLOR_3DDKSHADOW,
    .widthRule = DropWidthRule::WiderOfTextsAndCombo,
    .resizeLimit = 100,
    .pressInsideGoesToCombo = true,
    .redrawsListAfterResize = true,
    .choosesByFirstCharacter = true,
    .keys = kInCellKeys,
    .keyCount = std::size(kInCellKeys),
};

CAdvComboBox::CAdvComboBox(HWND parent, int creationFlag) : ComboCore(kInCellFamily, parent), m_creationFlag(creationFlag)
{
}

CAdvComboBox::~CAdvComboBox() = default;

void CAdvComboBox::RegisterWindowClass()
{
    RegisterComboClass(kClassName);
}

void CAdvComboBox::OnKillFocus(HWND)
{
    OnEscape();
}

LRESULT CAdvComboBox::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SETFOCUS:
        m_bHasFocus = true;
        Repaint();
        Notify(CBN_SETFOCUS);
        return Default();
    case WM_KILLFOCUS: {
        // The default processing, the flag and the repaint come before the hook, so an override of
        // OnKillFocus finds m_bHasFocus already false.
        Default();
        m_bHasFocus = false;
        Repaint();
        const HWND gaining = reinterpret_cast<HWND>(wp);
        if (!IsDropDownWindow(gaining))
            OnKillFocus(gaining);
        return 0;
    }
    case WM_CHAR:
        // When HasOwnNotifyTarget is false, Escape and Enter go on to ComboCore like other
        // characters; when it is true, they end here and are not processed further.
        if (HasOwnNotifyTarget() && wp == VK_ESCAPE) {
            OnEscape();
            return 0;
        }
        if (HasOwnNotifyTarget() && wp == VK_RETURN) {
            OnComplete();
            return 0;
        }
        break;
    }
    return ComboCore::WindowProc(msg, wp, lp);
}
