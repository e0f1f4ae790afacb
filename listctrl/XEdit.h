#pragma once
// The list's in-cell edit box. It reports the end of editing to its owner (the
// list) once in its life: WM_XEDIT_KILL_FOCUS for Enter or loss of focus,
// WM_XEDIT_VK_ESCAPE for Escape. The list writes the cell and destroys it.
//   auto edit = std::make_unique<CXEdit>(list, L"old text");
//   edit->CreateEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rc, list, 99);
#include "win/Window.h"

#include <string>

class CXEdit : public win::Window {
public:
    CXEdit(HWND owner, std::wstring text);
    ~CXEdit() override;

    bool PreTranslateMessage(MSG& msg) override;

    // True while one of its message handlers runs.
    bool IsHandlingMessage() const { return m_depth > 0; }
    // Edit boxes alive in this process.
    static int LiveCount() { return s_live; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnCreate();
    LRESULT OnChar(WPARAM ch);
    void OnPaint();
    // Sends msg to the owner unless a report has been made already.
    void Report(UINT msg);

    HWND m_owner;
    std::wstring m_initialText;
    bool m_messageSent = false;
    int m_depth = 0;
    static int s_live;
};
