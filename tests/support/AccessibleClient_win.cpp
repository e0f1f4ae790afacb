/*
 * Reads a window's accessible object as a client would and records the WinEvents of a process.
 * AccessibleClient fetches the object once, in its constructor; the queries pass a child id in a
 * VARIANT and turn the answer into a plain string or number, with an empty value or -1 for
 * failure. WinEventRecorder sets a hook whose static callback finds its recorder through a shared
 * map and appends to a list guarded by a mutex. The list grows only while the hooking thread pumps
 * messages, so a test has to pump before it asks.
 */
#include "tests/support/AccessibleClient_win.h"

#include <map>

namespace testsupport {
namespace {

// Spelled out: in a static link IID_IAccessible may name the import thunk.
constexpr GUID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// An integer VARIANT owns nothing, so callers need not clear it. Id 0 means the object itself.
VARIANT Child(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Takes a string the object gave (null: none) and frees it.
std::wstring Take(HRESULT hr, BSTR text)
{
    // The length comes from the BSTR, so embedded nulls are kept. SysFreeString accepts null,
    // which lets one path serve success and failure.
    std::wstring out = SUCCEEDED(hr) && text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

// Demands S_OK exactly, because S_FALSE is a success code that means "no such element". An answer
// that is not VT_I4, such as a child object, also gives -1, and clearing the VARIANT releases it.
long TakeLong(HRESULT hr, VARIANT& v)
{
    const long out = hr == S_OK && v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    return out;
}

// The callback gets only the hook handle, so this map leads back to the recorder. It has no lock:
// recorders must be made, pumped and destroyed on one thread.
std::map<HWINEVENTHOOK, WinEventRecorder*>& Recorders()
{
    static std::map<HWINEVENTHOOK, WinEventRecorder*> recorders;
    return recorders;
}

} // namespace

AccessibleClient::AccessibleClient(HWND hwnd)
{
    m_result = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                          reinterpret_cast<void**>(&m_object));
    // The null pointer is what the other methods test before each call.
    if (FAILED(m_result))
        m_object = nullptr;
}

AccessibleClient::~AccessibleClient()
{
    if (m_object)
        m_object->Release();
}

long AccessibleClient::ChildCount() const
{
    // -1 keeps a failed call apart from an object with no children.
    long count = -1;
    return m_object && SUCCEEDED(m_object->get_accChildCount(&count)) ? count : -1;
}

std::vector<long> AccessibleClient::Children() const
{
    const long count = ChildCount();
    std::vector<long> ids;
    if (count <= 0)
        return ids;
    // The elements start zeroed, which is VT_EMPTY, so they are valid to fill and to clear.
    std::vector<VARIANT> children(static_cast<size_t>(count));
    long obtained = 0;
    if (FAILED(AccessibleChildren(m_object, 0, count, children.data(), &obtained)))
        return ids;
    // Fewer children may be obtained than were counted. One given as an object instead of an id is
    // listed as -1, so positions still match, and VariantClear releases it.
    for (long i = 0; i < obtained; ++i) {
        ids.push_back(children[static_cast<size_t>(i)].vt == VT_I4 ? children[static_cast<size_t>(i)].lVal : -1);
        VariantClear(&children[static_cast<size_t>(i)]);
    }
    return ids;
}

std::wstring AccessibleClient::Name(long child) const
{
    if (!m_object)
        return {};
    BSTR text = nullptr;
    const HRESULT hr = m_object->get_accName(Child(child), &text);
    return Take(hr, text);
}

std::wstring AccessibleClient::Value(long child) const
{
    if (!m_object)
        return {};
    BSTR text = nullptr;
    const HRESULT hr = m_object->get_accValue(Child(child), &text);
    return Take(hr, text);
}

std::wstring AccessibleClient::Description(long child) const
{
    if (!m_object)
        return {};
    BSTR text = nullptr;
    const HRESULT hr = m_object->get_accDescription(Child(child), &text);
    return Take(hr, text);
}

std::wstring AccessibleClient::DefaultAction(long child) const
{
    if (!m_object)
        return {};
    BSTR text = nullptr;
    const HRESULT hr = m_object->get_accDefaultAction(Child(child), &text);
    return Take(hr, text);
}

long AccessibleClient::Role(long child) const
{
    VARIANT v;
    VariantInit(&v);
    // TakeLong gets v by reference, so it reads what the call wrote whichever argument is
    // evaluated first.
    return m_object ? TakeLong(m_object->get_accRole(Child(child), &v), v) : -1;
}

long AccessibleClient::State(long child) const
{
    VARIANT v;
    VariantInit(&v);
    return m_object ? TakeLong(m_object->get_accState(Child(child), &v), v) : -1;
}

HRESULT AccessibleClient::DoDefaultAction(long child) const
{
    // E_POINTER marks a missing object; otherwise the object's own result is passed on.
    return m_object ? m_object->accDoDefaultAction(Child(child)) : E_POINTER;
}

HRESULT AccessibleClient::Select(long flags, long child) const
{
    return m_object ? m_object->accSelect(flags, Child(child)) : E_POINTER;
}

RECT AccessibleClient::Location(long child) const
{
    long left = 0, top = 0, width = 0, height = 0;
    if (!m_object || m_object->accLocation(&left, &top, &width, &height, Child(child)) != S_OK)
        return RECT{};
    // The object gives a size, RECT wants edges: 10, 20, 100, 30 becomes 10, 20, 110, 50.
    return RECT{left, top, left + width, top + height};
}

long AccessibleClient::HitTest(POINT screen) const
{
    VARIANT v;
    VariantInit(&v);
    // A point outside the object is answered with S_FALSE, which TakeLong turns into -1.
    return m_object ? TakeLong(m_object->accHitTest(screen.x, screen.y, &v), v) : -1;
}

long AccessibleClient::Focus() const
{
    VARIANT v;
    VariantInit(&v);
    return m_object ? TakeLong(m_object->get_accFocus(&v), v) : -1;
}

long AccessibleClient::Selection() const
{
    VARIANT v;
    VariantInit(&v);
    // Several selected children come as an enumerator object rather than an id, which also gives
    // -1.
    return m_object ? TakeLong(m_object->get_accSelection(&v), v) : -1;
}

long AccessibleClient::Navigate(long direction, long start) const
{
    VARIANT v;
    VariantInit(&v);
    return m_object ? TakeLong(m_object->accNavigate(direction, Child(start), &v), v) : -1;
}

WinEventRecorder::WinEventRecorder(DWORD processId)
{
    // An out-of-context hook needs no module, and thread 0 means the whole process. Object events
    // above VALUECHANGE are outside the range and not recorded.
    m_hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_VALUECHANGE, nullptr, Callback, processId, 0,
                             WINEVENT_OUTOFCONTEXT);
    // Registering after the hook is set loses nothing, as events arrive only when this thread
    // pumps messages.
    if (m_hook)
        Recorders()[m_hook] = this;
}

WinEventRecorder::~WinEventRecorder()
{
    if (m_hook) {
        // Must run on the thread that set the hook. The entry goes last, so the map knows the hook
        // as long as it is active.
        UnhookWinEvent(m_hook);
        Recorders().erase(m_hook);
    }
}

void CALLBACK WinEventRecorder::Callback(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                                         DWORD)
{
    const auto found = Recorders().find(hook);
    if (found == Recorders().end())
        return;
    std::lock_guard lock(found->second->m_mutex);
    found->second->m_events.push_back(Event{event, hwnd, object, child});
}

bool WinEventRecorder::Seen(DWORD event, HWND hwnd, LONG child) const
{
    std::lock_guard lock(m_mutex);
    // Only events of the client object count; those for the window itself or the caret have
    // another object id.
    for (const Event& e : m_events)
        if (e.event == event && e.hwnd == hwnd && e.object == OBJID_CLIENT && e.child == child)
            return true;
    return false;
}

int WinEventRecorder::Count(DWORD event, HWND hwnd) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    // The comparison adds 1 or 0.
    for (const Event& e : m_events)
        count += e.event == event && e.hwnd == hwnd && e.object == OBJID_CLIENT;
    return count;
}

void WinEventRecorder::Clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

std::vector<WinEventRecorder::Event> WinEventRecorder::Events() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made before the lock is released, so the caller can walk it while events come
    // in.
    return m_events;
}

std::string DescribeState(long state)
{
    // The table's order is the order in the text: focused with selected gives "selected|focused".
    // Bits not listed are left out, so a state made only of those reads "none".
    static const std::pair<long, const char*> names[] = {
        {STATE_SYSTEM_SELECTED, "selected"},   {STATE_SYSTEM_FOCUSED, "focused"},
        {STATE_SYSTEM_CHECKED, "checked"},     {STATE_SYSTEM_EXPANDED, "expanded"},
        {STATE_SYSTEM_COLLAPSED, "collapsed"}, {STATE_SYSTEM_INVISIBLE, "invisible"},
        {STATE_SYSTEM_OFFSCREEN, "offscreen"}, {STATE_SYSTEM_FOCUSABLE, "focusable"},
        {STATE_SYSTEM_SELECTABLE, "selectable"}};
    std::string out;
    for (const auto& [bit, name] : names)
        if (state & bit)
            out += std::string(out.empty() ? "" : "|") + name;
    return out.empty() ? "none" : out;
}

} // namespace testsupport
