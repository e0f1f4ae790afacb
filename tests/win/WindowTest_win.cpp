// The window layer's cases, each on the three ways a window meets its object:
// a class of ours made by CreateEx (attached at WM_NCCREATE), a system class
// made by CreateEx (attached by the creation hook), and a window made
// elsewhere and attached afterwards (subclassed).
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "win/Window.h"

namespace {

constexpr UINT kThrow = WM_APP + 1;
constexpr UINT kEcho = WM_APP + 2;
constexpr const wchar_t* kOwnClass = L"BrellinWindowTestOwn";
constexpr const wchar_t* kPlainClass = L"BrellinWindowTestPlain";

// Records what reaches it; kThrow throws, kEcho answers wp + 1; a reflected
// notification is answered with 42 when answerReflected is set.
class Recorder : public win::Window {
public:
    std::vector<UINT> seen;
    std::vector<UINT> reflected;
    bool answerReflected = false;
    int finalMessages = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        seen.push_back(msg);
        if (msg == kThrow)
            throw std::runtime_error("a handler failed");
        if (msg == kEcho)
            return static_cast<LRESULT>(wp) + 1;
        return Window::WindowProc(msg, wp, lp);
    }
    bool OnReflectedMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override
    {
        reflected.push_back(msg);
        if (!answerReflected)
            return false;
        result = 42;
        return true;
    }
    void OnFinalMessage() override { ++finalMessages; }
};

bool Saw(const Recorder& r, UINT msg)
{
    return std::find(r.seen.begin(), r.seen.end(), msg) != r.seen.end();
}

// A procedure installed above ours by someone else, as a test or a tool would.
WNDPROC g_below = nullptr;
int g_outerCalls = 0;
LRESULT CALLBACK OuterProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    ++g_outerCalls;
    return CallWindowProcW(g_below, hwnd, msg, wp, lp);
}

enum class Kind { OwnClass, SystemClass, AttachedLater };

std::string KindName(Kind kind)
{
    switch (kind) {
    case Kind::OwnClass: return "OwnClass";
    case Kind::SystemClass: return "SystemClass";
    case Kind::AttachedLater: return "AttachedLater";
    }
    return "?";
}

class WindowLayerTest : public testing::TestWithParam<Kind> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(win::Window::RegisterOwnClass(kOwnClass, 0, nullptr));
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kPlainClass;
        RegisterClassW(&wc);
    }

    void SetUp() override
    {
        host = CreateWindowExW(0, kPlainClass, L"host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        g_outerCalls = 0;
    }

    void TearDown() override
    {
        if (IsWindow(host))
            DestroyWindow(host);
    }

    // A child of host of the test's kind, attached to object.
    HWND Make(win::Window& object, int id = 1)
    {
        const RECT rc{0, 0, 100, 20};
        switch (GetParam()) {
        case Kind::OwnClass:
            EXPECT_TRUE(object.CreateEx(0, kOwnClass, L"own", WS_CHILD, rc, host, id));
            break;
        case Kind::SystemClass:
            EXPECT_TRUE(object.CreateEx(0, L"EDIT", L"edit", WS_CHILD, rc, host, id));
            break;
        case Kind::AttachedLater: {
            HWND made = CreateWindowExW(0, kPlainClass, L"plain", WS_CHILD, 0, 0, 100, 20, host,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        GetModuleHandleW(nullptr), nullptr);
            EXPECT_TRUE(object.Attach(made));
            break;
        }
        }
        return object.hwnd();
    }

    HWND host = nullptr;
};

TEST_P(WindowLayerTest, AttachingDeliversEveryMessageToTheObject)
{
    Recorder r;
    const HWND h = Make(r);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(win::Window::FromHandle(h), &r);
    if (GetParam() != Kind::AttachedLater) {
        ASSERT_FALSE(r.seen.empty());
        EXPECT_EQ(r.seen.front(), static_cast<UINT>(WM_NCCREATE)) << "attached before the first message";
        EXPECT_TRUE(Saw(r, WM_CREATE));
    }
    EXPECT_EQ(SendMessageW(h, kEcho, 6, 0), 7);
    // A second object cannot take a window that has one.
    Recorder other;
    EXPECT_FALSE(other.Attach(h));
    EXPECT_EQ(win::Window::FromHandle(h), &r);
}

TEST_P(WindowLayerTest, DetachingOnTopGivesTheWindowBackAsItWas)
{
    Recorder r;
    const HWND h = Make(r);
    const LONG_PTR ownProcedure = reinterpret_cast<LONG_PTR>(&win::Window::Procedure);
    r.Detach();
    EXPECT_EQ(r.hwnd(), nullptr);
    EXPECT_EQ(win::Window::FromHandle(h), nullptr);
    // Subclassed windows get their own procedure back; our class keeps ours.
    const bool ownClass = GetParam() == Kind::OwnClass;
    EXPECT_EQ(GetWindowLongPtrW(h, GWLP_WNDPROC) == ownProcedure, ownClass);
    r.seen.clear();
    EXPECT_EQ(SendMessageW(h, kEcho, 6, 0), 0);
    EXPECT_TRUE(r.seen.empty());
    Recorder again;
    EXPECT_TRUE(again.Attach(h));
    EXPECT_EQ(SendMessageW(h, kEcho, 1, 0), 2);
}

TEST_P(WindowLayerTest, DetachingUnderAnotherProcedureLeavesTheChainWhole)
{
    Recorder r;
    const HWND h = Make(r);
    g_below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OuterProc)));
    r.Detach();
    EXPECT_EQ(win::Window::FromHandle(h), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(OuterProc)) << "theirs stays on top";
    r.seen.clear();
    // Messages still pass through theirs and ours down to the window's own.
    SetWindowTextW(h, L"kept");
    wchar_t text[16] = {};
    GetWindowTextW(h, text, 16);
    EXPECT_STREQ(text, L"kept");
    EXPECT_GT(g_outerCalls, 0);
    EXPECT_TRUE(r.seen.empty());
    // Another object takes the place ours kept in the chain.
    Recorder next;
    ASSERT_TRUE(next.Attach(h));
    EXPECT_EQ(SendMessageW(h, kEcho, 2, 0), 3);
    DestroyWindow(h);
    EXPECT_EQ(next.hwnd(), nullptr);
    EXPECT_EQ(next.finalMessages, 1);
    EXPECT_EQ(r.finalMessages, 0);
}

TEST_P(WindowLayerTest, NotificationsAreOfferedToTheChildFirst)
{
    Recorder parent;
    ASSERT_TRUE(parent.Attach(host));
    Recorder child;
    const HWND h = Make(child, 5);
    NMHDR header{h, 5, static_cast<UINT>(-2)}; // NM_CLICK
    const std::tuple<UINT, WPARAM, LPARAM> notifications[] = {
        {WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(h)},
        {WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header)},
        {WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(h)},
    };
    for (bool answer : {true, false}) {
        child.answerReflected = answer;
        for (const auto& [msg, wp, lp] : notifications) {
            child.reflected.clear();
            parent.seen.clear();
            const LRESULT result = SendMessageW(host, msg, wp, lp);
            EXPECT_THAT(child.reflected, testing::ElementsAre(msg));
            // Answered by the child, the parent never sees it.
            EXPECT_EQ(Saw(parent, msg), !answer) << "message " << msg;
            if (answer) {
                EXPECT_EQ(result, 42);
            }
        }
    }
    // A notification without a child window, or from the window itself, is the parent's.
    child.reflected.clear();
    SendMessageW(host, WM_COMMAND, MAKEWPARAM(7, 0), 0);
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(7, 0), reinterpret_cast<LPARAM>(h));
    EXPECT_TRUE(child.reflected.empty());
    DestroyWindow(h);
    parent.Detach();
}

TEST_P(WindowLayerTest, AnExceptionInAHandlerEndsInTheDefaultProcessing)
{
    Recorder r;
    const HWND h = Make(r);
    SetWindowTextW(h, L"before");
    // The default processing answers the message instead: 0 for a private one.
    EXPECT_EQ(SendMessageW(h, kThrow, 0, 0), 0);
    EXPECT_TRUE(Saw(r, kThrow));
    // The window and its object go on as before.
    EXPECT_EQ(SendMessageW(h, kEcho, 9, 0), 10);
    wchar_t text[16] = {};
    GetWindowTextW(h, text, 16);
    EXPECT_STREQ(text, L"before");
    EXPECT_EQ(win::Window::FromHandle(h), &r);
}

TEST_P(WindowLayerTest, TheLastMessageEndsTheAttachment)
{
    auto r = std::make_unique<Recorder>();
    const HWND h = Make(*r);
    DestroyWindow(h);
    EXPECT_EQ(r->hwnd(), nullptr);
    EXPECT_EQ(r->finalMessages, 1);
    EXPECT_TRUE(Saw(*r, WM_NCDESTROY));
    EXPECT_EQ(win::Window::FromHandle(h), nullptr);
    r.reset(); // nothing left to detach
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowLayerTest,
                         testing::Values(Kind::OwnClass, Kind::SystemClass, Kind::AttachedLater),
                         [](const testing::TestParamInfo<Kind>& info) { return KindName(info.param); });

} // namespace
