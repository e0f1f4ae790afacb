#pragma once
// The icon-set chooser: a self-drawn drop-list combo of window
// class "AdvComboBoxCtrl" that the dialog manager creates from the template.
// Usage:
//   CAdvComboBoxMod m_iconSetCombo;                 // before the dialog: registers the class
//   m_iconSetCombo.Attach(GetDlgItem(dlg, id));     // in OnInitDialog, then AddString...
//   DDX_AdvComboText(dx, id, m_iconSetText);        // in DoDataExchange
// This class's Attach also takes the entries from a string resource of the
// control's id (the tool has none) and copies the dialog's font at once;
// attached by DDX_Control, the combo copies the font at its first paint.
#include "combo/ComboCore.h"
#include "win/Dialog.h"

// The icon-set family: system border, the combo's width, free resizing, and
// Enter, Escape, Up, Down and F4.
extern const ComboFamily kIconSetFamily;

class CAdvComboBoxMod : public ComboCore {
public:
    // Throws ResourceException when "AdvComboBoxCtrl" cannot be registered.
    CAdvComboBoxMod();
    ~CAdvComboBoxMod() override;

    static constexpr const wchar_t* kClassName = L"AdvComboBoxCtrl";
    static void RegisterWindowClass();

    // Subclasses the window the dialog manager created, then prepares it.
    bool Attach(HWND hwnd);
    // Creation without a template.
    virtual bool Create(DWORD style, const RECT& rc, HWND parent, UINT id);

    // The loading half of the data exchange: the shown text, without a repaint.
    void SetShownTextQuietly(const std::wstring& text) { m_text = text; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void PreSubclassWindow();
    void LoadEntriesFromStrings();
};

// The combo's (control `id`) shown text <-> value. Saving reads the shown
// text; loading sets it without a repaint, so it shows only while nothing is selected.
void DDX_AdvComboText(win::DataExchange& dx, int id, std::wstring& value);
