#include "listctrl/AdvComboBox.h"

#include "iconset/DropCore.h"

CAdvComboBox::CAdvComboBox(HWND parent, int creationFlag) : m_parent(parent), m_creationFlag(creationFlag)
{
    RegisterWindowClass();
}

CAdvComboBox::~CAdvComboBox() = default;

void CAdvComboBox::RegisterWindowClass()
{
    RegisterComboClass(kClassName);
}

bool CAdvComboBox::PreTranslateMessage(MSG&) { return false; }
void CAdvComboBox::OnKillFocus(HWND) { OnEscape(); }
LRESULT CAdvComboBox::WindowProc(UINT msg, WPARAM wp, LPARAM lp) { return ComboCore::WindowProc(msg, wp, lp); }

std::unique_ptr<ComboItem> CAdvComboBox::NewItem(const std::wstring& text) const
{
    return std::make_unique<AdvComboItem>(text);
}

std::unique_ptr<DropWndCore> CAdvComboBox::NewDropWnd() { return nullptr; }
HWND CAdvComboBox::NotifyTarget() const { return m_parent ? m_parent : GetParent(hwnd()); }
RECT CAdvComboBox::TextRect(const RECT& client, int) const { return client; }
void CAdvComboBox::OnCloseWhenClosed() { OnComplete(); }
void CAdvComboBox::OnDropDownClosing(const RECT& rc) { m_rcDropWnd = rc; m_bClosed = true; }
