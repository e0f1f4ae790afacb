#pragma once
// A real format list in a plain parent window, set up as the page sets up its
// list: report view, single selection, selection always shown, four centred
// columns, grid lines and full-row select. The parent records every message
// the list sends it; the message loop runs the pre-translation chain as the
// page's dialog does.
#include <gtest/gtest.h>

#include "listctrl/XListCtrl.h"
#include "tests/support/Input_win.h"
#include "tests/support/Wait_win.h"

#include <functional>
#include <string>
#include <vector>

struct SentMessage {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    bool operator==(const SentMessage&) const = default;
};

class TestParent : public win::Window {
public:
    bool Create();
    std::vector<SentMessage> messages; // registered messages of the list and its editors
    int columnClicks = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

class ListFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A row as the page makes it: a check box in column 0 and three texts.
    int AddRow(const std::wstring& ext, const std::wstring& description, const std::wstring& type, int checked = 0);
    void ClearMessages() { parent.messages.clear(); }
    std::vector<SentMessage> MessagesOf(UINT msg) const;

    // The cell's interior point, in client coordinates.
    POINT CellPoint(int row, int column, int dx = -1) const;
    // A real click (SendInput) at a client point of window w, with all it causes handled.
    void Click(HWND w, POINT client, bool right = false);
    // Two real presses at one point, the second as a double click.
    void DoubleClick(HWND w, POINT client);
    void Key(HWND target, UINT vk);

    HWND listHwnd() const { return list.hwnd(); }
    HWND edit() const { return GetDlgItem(list.hwnd(), 99); }
    static HWND FindCombo();

    TestParent parent;
    CXListCtrl list;
    HWND other = nullptr; // another focusable control in the parent
    std::vector<std::wstring> typeNames{L"Video", L"Audio", L"Playlist", L"Flash", L"DirectShow"};
};

using testsupport::PumpPastTimers;
using testsupport::PumpPending;
using testsupport::PumpUntilIdle;
using testsupport::WaitFor;
COLORREF PixelAt(HWND w, POINT client);
