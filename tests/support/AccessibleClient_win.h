#pragma once
// A screen reader's view of a window, for tests: its client object through
// oleacc (AccessibleObjectFromWindow), read as a client in this or another
// process reads it, and the WinEvents a reader would hear. Usage:
//   AccessibleClient list(listHwnd);
//   ASSERT_TRUE(list) ;
//   for (long child : list.Children()) list.Name(child), list.State(child) ...
//   WinEventRecorder events;                  // out-of-context, this process's
//   ... WaitFor([&] { return events.Seen(EVENT_OBJECT_FOCUS, listHwnd, 4); }, "...");
#include <windows.h>

#include <oleacc.h>

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class AccessibleClient {
public:
    explicit AccessibleClient(HWND hwnd);
    ~AccessibleClient();
    AccessibleClient(const AccessibleClient&) = delete;
    AccessibleClient& operator=(const AccessibleClient&) = delete;

    explicit operator bool() const { return m_object != nullptr; }
    HRESULT Result() const { return m_result; }

    // The ids AccessibleChildren gives (simple elements: VT_I4), in order.
    std::vector<long> Children() const;
    long ChildCount() const;
    // Empty when the object has none; child 0 is the object itself.
    std::wstring Name(long child = 0) const;
    std::wstring Value(long child = 0) const;
    std::wstring Description(long child = 0) const;
    std::wstring DefaultAction(long child = 0) const;
    long Role(long child = 0) const;   // -1 on failure
    long State(long child = 0) const;  // -1 on failure
    HRESULT DoDefaultAction(long child = 0) const;
    HRESULT Select(long flags, long child) const;
    // Screen rectangle; empty on failure.
    RECT Location(long child = 0) const;
    // The child at a screen point: -1 outside, 0 the object, else the child.
    long HitTest(POINT screen) const;
    long Focus() const;      // -1: none
    long Selection() const;  // -1: none
    // The child in that direction from start, or -1.
    long Navigate(long direction, long start) const;

private:
    IAccessible* m_object = nullptr;
    HRESULT m_result = E_FAIL;
};

// Out-of-context WinEvents of one process, from EVENT_MIN to EVENT_MAX
// object events, delivered while this thread pumps messages.
class WinEventRecorder {
public:
    struct Event {
        DWORD event;
        HWND hwnd;
        LONG object;
        LONG child;
    };
    explicit WinEventRecorder(DWORD processId = GetCurrentProcessId());
    ~WinEventRecorder();
    WinEventRecorder(const WinEventRecorder&) = delete;
    WinEventRecorder& operator=(const WinEventRecorder&) = delete;

    explicit operator bool() const { return m_hook != nullptr; }
    bool Seen(DWORD event, HWND hwnd, LONG child) const;
    int Count(DWORD event, HWND hwnd) const;
    void Clear();
    std::vector<Event> Events() const;

private:
    static void CALLBACK Callback(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD);
    HWINEVENTHOOK m_hook = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// Role and state names for messages.
std::string DescribeState(long state);

} // namespace testsupport
