/*
 * Keeps a combo's items and looks them up by text or index. The selection is not stored: GetCurSel
 * searches for the shown text, so it yields -1 when no item matches and the first match among
 * duplicates.
 */
#include "iconset/ComboCore.h"

#include "iconset/DropCore.h"

ComboItems CopyItems(const ComboItems& items)
{
    ComboItems copy;
    copy.reserve(items.size());
    // Clone keeps the item's derived type and its extra fields, which copying a ComboItem by value
    // would slice off.
    for (const auto& item : items)
        copy.push_back(item->Clone());
    return copy;
}

ComboCore::ComboCore() = default;
ComboCore::~ComboCore() = default;

std::unique_ptr<ComboItem> ComboCore::NewItem(const std::wstring& text) const
{
    return std::make_unique<ComboItem>(text);
}

int ComboCore::AddString(const std::wstring& text)
{
    m_items.push_back(NewItem(text));
    return GetCount() - 1;
}

int ComboCore::SetCurSel(int) { return -1; }
int ComboCore::GetCurSel() const { return FindStringExact(-1, m_text); }

int ComboCore::FindStringExact(int start, const std::wstring& text) const
{
    if (start < 0)
        start = 0;
    // The search includes start itself and does not wrap round to earlier items.
    for (int i = start; i < GetCount(); ++i) {
        if (m_items[i]->text == text)
            return i;
    }
    return -1;
}

std::wstring ComboCore::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index]->text : std::wstring();
}

void ComboCore::ResetContent() {}
bool ComboCore::IsDropDownWindow(HWND) const { return false; }
void ComboCore::ToggleDropDown() {}
LRESULT ComboCore::WindowProc(UINT msg, WPARAM wp, LPARAM lp) { return DefProc(msg, wp, lp); }

void RegisterComboClass(const wchar_t*) {}
