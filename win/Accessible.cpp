/*
 * Supplies the shared half of the controls' IAccessible support. A WM_GETOBJECT reaches
 * AccessibleSlot::Answer, which creates the object on demand and has oleacc turn it into a message
 * result. Client calls then arrive at the COM methods, which check the out pointer, the connection
 * and the child id before asking the control's virtual methods. A null m_hwnd marks an object
 * whose control has gone, and Reset sets it before giving up the slot's reference. The free
 * functions cover events, high contrast and label text.
 */
#include "win/Accessible.h"

#include <string>
#include <utility>

#include "win/SystemServices.h"

namespace win {
namespace {

using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using AccessibleObjectFromWindowFn = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);
using NotifyWinEventFn = void(WINAPI*)(DWORD, HWND, LONG, LONG);
using IsWinEventHookInstalledFn = BOOL(WINAPI*)(DWORD);

// oleacc and oleaut32, loaded at the first client's request and kept for the
// process's life: marshalled objects may be in use until it ends.
struct Oleacc {
    // These may be null, and their users test for that: Answer declines the request, get_accParent
    // returns S_FALSE and ToBstr reports a failed allocation.
    LresultFromObjectFn lresultFromObject = nullptr;
    AccessibleObjectFromWindowFn objectFromWindow = nullptr;
    SysAllocStringLenFn allocString = nullptr;

    static const Oleacc& Get()
    {
        // Initialising a function-local static runs once even if several threads arrive together,
        // so the libraries are looked up a single time.
        static const Oleacc loaded = [] {
            Oleacc o;
            HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
            o.lresultFromObject = FunctionOf<LresultFromObjectFn>(oleacc, "LresultFromObject");
            o.objectFromWindow = FunctionOf<AccessibleObjectFromWindowFn>(oleacc, "AccessibleObjectFromWindow");
            o.allocString = FunctionOf<SysAllocStringLenFn>(LoadSystemLibrary(L"oleaut32.dll"),
                                                            "SysAllocStringLen");
            return o;
        }();
        return loaded;
    }
};

HRESULT ToBstr(const std::wstring& text, BSTR* out)
{
    // The length is passed explicitly, so a null character inside the text does not cut it short.
    // The string belongs to the client, which frees it.
    const auto alloc = Oleacc::Get().allocString;
    *out = alloc ? alloc(text.c_str(), static_cast<UINT>(text.size())) : nullptr;
    return *out ? S_OK : E_OUTOFMEMORY;
}

void SetEmpty(VARIANT* v)
{
    // Only the type is written: an out VARIANT may hold garbage on entry, so clearing it as if it
    // held a value would be wrong.
    v->vt = VT_EMPTY;
}

void SetChild(VARIANT* v, long child)
{
    v->vt = VT_I4;
    v->lVal = child;
}

} // namespace

void RaiseEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild)
{
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    static const auto notify = FunctionOf<NotifyWinEventFn>(user32, "NotifyWinEvent");
    static const auto installed = FunctionOf<IsWinEventHookInstalledFn>(user32, "IsWinEventHookInstalled");
    // If the hook query cannot be found, the event is sent anyway; only a definite "no hook"
    // suppresses it.
    if (notify && hwnd && (!installed || installed(event)))
        notify(event, hwnd, idObject, idChild);
}

namespace {
std::optional<bool> g_highContrastOverride;
}

void OverrideHighContrast(std::optional<bool> on)
{
    g_highContrastOverride = on;
}

bool HighContrastOn()
{
    if (g_highContrastOverride)
        return *g_highContrastOverride;
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    // A failed query counts as high contrast off.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

std::wstring WithoutMnemonic(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An ampersand drops out and the character after it is copied unexamined, which is how
        // "&&" yields one "&". "&Save && E&xit" becomes "Save & Exit"; a lone ampersand at the
        // very end is dropped below.
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == L'&')
            continue;
        out += text[i];
    }
    return out;
}

bool HasStyle(HWND hwnd, DWORD style)
{
    // With several bits in style, all of them must be set. A null window has no style.
    return hwnd && (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & style) == style;
}

std::wstring LabelTextOf(HWND control)
{
    // A static control says so when the dialog manager asks it.
    HWND previous = control ? GetWindow(control, GW_HWNDPREV) : nullptr;
    if (!previous || !(SendMessageW(previous, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
        return {};
    const int length = GetWindowTextLengthW(previous);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // GetWindowTextLengthW may report more than is really copied, so the string is cut to the
    // count returned, which also removes the terminator's place.
    text.resize(static_cast<size_t>(GetWindowTextW(previous, text.data(), length + 1)));
    return WithoutMnemonic(text);
}

// --- AccessibleObject -------------------------------------------------------------

HRESULT AccessibleObject::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIidAccessible)) {
        *object = static_cast<IAccessible*>(this);
        // The client receives a reference of its own and must release it.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG AccessibleObject::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG AccessibleObject::Release()
{
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this; // the last reference: made by NewAccessible, owned by its references alone
    // Returned from the local copy, because the object, and m_references with it, may be gone by
    // now.
    return static_cast<ULONG>(left);
}

HRESULT AccessibleObject::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT AccessibleObject::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT AccessibleObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT AccessibleObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// Accepts ids 0 to ChildCount(): with three children 0 and 3 pass, -1 and 4 fail. The count is
// asked afresh on each call, so an id that was good earlier can fail once the control has fewer
// elements. Callers test m_hwnd first, since ChildCount() may reach into the control.
bool AccessibleObject::Valid(const VARIANT& child, long& id) const
{
    if (child.vt != VT_I4)
        return false;
    id = child.lVal;
    return id >= 0 && id <= ChildCount();
}

// Shared path of the four string properties. The getter is a pointer to a virtual member, so the
// call lands in the control's override. Empty text becomes S_FALSE with a null string, which tells
// the client that there is none.
HRESULT AccessibleObject::Text(const VARIANT& child, std::wstring (AccessibleObject::*get)(long) const,
                               BSTR* out) const
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    long id = 0;
    if (!Valid(child, id))
        return E_INVALIDARG;
    const std::wstring text = (this->*get)(id);
    return text.empty() ? S_FALSE : ToBstr(text, out);
}

HRESULT AccessibleObject::Number(const VARIANT& child, long (AccessibleObject::*get)(long) const,
                                 VARIANT* out) const
{
    if (!out)
        return E_POINTER;
    // Emptied before the checks that follow, so a client that ignores the error code still finds a
    // valid VARIANT.
    SetEmpty(out);
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    long id = 0;
    if (!Valid(child, id))
        return E_INVALIDARG;
    SetChild(out, (this->*get)(id));
    return S_OK;
}

HRESULT AccessibleObject::get_accParent(IDispatch** parent)
{
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    // The window's own object, as the system gives it for any window.
    const auto fromWindow = Oleacc::Get().objectFromWindow;
    if (!fromWindow)
        return S_FALSE;
    // The system's result is passed straight on, including its error code and the reference the
    // client then owns.
    return fromWindow(m_hwnd, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch, reinterpret_cast<void**>(parent));
}

HRESULT AccessibleObject::get_accChildCount(long* count)
{
    if (!count)
        return E_POINTER;
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    *count = ChildCount();
    return S_OK;
}

HRESULT AccessibleObject::get_accChild(VARIANT child, IDispatch** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    long id = 0;
    // Id 0 is the object itself and not one of its children, so it is refused here although Valid
    // accepts it.
    if (!Valid(child, id) || id == 0)
        return E_INVALIDARG;
    return S_FALSE; // a simple element: the client asks this object about it
}

HRESULT AccessibleObject::get_accName(VARIANT child, BSTR* name)
{
    return Text(child, &AccessibleObject::Name, name);
}

HRESULT AccessibleObject::get_accValue(VARIANT child, BSTR* value)
{
    return Text(child, &AccessibleObject::Value, value);
}

HRESULT AccessibleObject::get_accDescription(VARIANT child, BSTR* description)
{
    return Text(child, &AccessibleObject::Description, description);
}

HRESULT AccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action)
{
    return Text(child, &AccessibleObject::DefaultAction, action);
}

HRESULT AccessibleObject::get_accRole(VARIANT child, VARIANT* role)
{
    return Number(child, &AccessibleObject::Role, role);
}

HRESULT AccessibleObject::get_accState(VARIANT child, VARIANT* state)
{
    return Number(child, &AccessibleObject::State, state);
}

HRESULT AccessibleObject::get_accHelp(VARIANT, BSTR* help)
{
    if (!help)
        return E_POINTER;
    *help = nullptr;
    return m_hwnd ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT AccessibleObject::get_accHelpTopic(BSTR* file, VARIANT, long* topic)
{
    if (file)
        *file = nullptr;
    if (topic)
        *topic = 0;
    return m_hwnd ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT AccessibleObject::get_accKeyboardShortcut(VARIANT, BSTR* shortcut)
{
    if (!shortcut)
        return E_POINTER;
    *shortcut = nullptr;
    return m_hwnd ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT AccessibleObject::get_accFocus(VARIANT* child)
{
    if (!child)
        return E_POINTER;
    SetEmpty(child);
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    const long focus = Focus();
    // Negative means that nothing has the focus. 0 is a real answer, the control itself, and must
    // not be treated as none.
    if (focus < 0)
        return S_FALSE;
    SetChild(child, focus);
    return S_OK;
}

HRESULT AccessibleObject::get_accSelection(VARIANT* children)
{
    if (!children)
        return E_POINTER;
    SetEmpty(children);
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    const long selected = Selection();
    if (selected < 0)
        return S_FALSE;
    SetChild(children, selected);
    return S_OK;
}

HRESULT AccessibleObject::accSelect(long flags, VARIANT child)
{
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    long id = 0;
    if (!Valid(child, id))
        return E_INVALIDARG;
    return Select(flags, id) ? S_OK : E_NOTIMPL;
}

// The default knows only the control's own client area. A control with elements has to override
// this, or they have no place on screen and HitTest cannot find them.
bool AccessibleObject::Location(long child, RECT& screen) const
{
    if (child != 0 || !HasStyle(m_hwnd, WS_VISIBLE))
        return false;
    GetClientRect(m_hwnd, &screen);
    // A null target window stands for the screen, and the count of 2 converts both corners of the
    // rectangle in one call.
    MapWindowPoints(m_hwnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    return true;
}

HRESULT AccessibleObject::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    *left = *top = *width = *height = 0;
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    long id = 0;
    if (!Valid(child, id))
        return E_INVALIDARG;
    RECT rc{};
    // The four results are still 0 here. Otherwise edges become sizes: left 100 and right 180 give
    // a width of 80.
    if (!Location(id, rc))
        return S_FALSE;
    *left = rc.left;
    *top = rc.top;
    *width = rc.right - rc.left;
    *height = rc.bottom - rc.top;
    return S_OK;
}

// Moves by id alone, in the order of a vertical list. With three children, NEXT from 2 gives 3 and
// from 3 gives nothing; PREVIOUS from 1 gives nothing; LASTCHILD from the control gives 3.
HRESULT AccessibleObject::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    if (!end)
        return E_POINTER;
    SetEmpty(end);
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    long id = 0;
    if (!Valid(start, id))
        return E_INVALIDARG;
    const long count = ChildCount();
    long to = -1;
    switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
        // The elements are simple and have no children, so these two directions make sense from
        // the control only.
        if (id != 0)
            return E_INVALIDARG;
        to = count == 0 ? -1 : direction == NAVDIR_FIRSTCHILD ? 1 : count;
        break;
    case NAVDIR_NEXT:
    case NAVDIR_DOWN:
        // The control itself (id 0) gets no sibling from here, hence the separate test.
        to = id != 0 && id < count ? id + 1 : -1;
        break;
    case NAVDIR_PREVIOUS:
    case NAVDIR_UP:
        to = id > 1 ? id - 1 : -1;
        break;
    case NAVDIR_LEFT:
    case NAVDIR_RIGHT:
        // Valid directions with no neighbour: to stays -1 and the client gets S_FALSE, not the
        // error for an unknown direction.
        break;
    default:
        return E_INVALIDARG;
    }
    if (to < 0)
        return S_FALSE;
    SetChild(end, to);
    return S_OK;
}

// Returns the first child whose rectangle holds the point, so the lowest id wins where elements
// overlap. A point inside the control but on no element gives 0, and one outside gives -1.
// PtInRect leaves out the right and bottom edges, so for rows at 0 to 20 and 20 to 40, y = 20
// belongs to the second.
long AccessibleObject::HitTest(POINT screen) const
{
    RECT rc{};
    if (!Location(0, rc) || !PtInRect(&rc, screen))
        return -1;
    for (long child = 1, count = ChildCount(); child <= count; ++child) {
        RECT element{};
        if (Location(child, element) && PtInRect(&element, screen))
            return child;
    }
    return 0;
}

HRESULT AccessibleObject::accHitTest(long left, long top, VARIANT* child)
{
    if (!child)
        return E_POINTER;
    SetEmpty(child);
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    const long hit = HitTest(POINT{left, top});
    if (hit < 0)
        return S_FALSE;
    SetChild(child, hit);
    return S_OK;
}

HRESULT AccessibleObject::accDoDefaultAction(VARIANT child)
{
    if (!m_hwnd)
        return RPC_E_DISCONNECTED;
    long id = 0;
    if (!Valid(child, id))
        return E_INVALIDARG;
    return DoDefaultAction(id) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

HRESULT AccessibleObject::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

HRESULT AccessibleObject::put_accValue(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

// --- AccessibleSlot ----------------------------------------------------------------

bool AccessibleSlot::Answer(WPARAM wp, LPARAM lp, const std::function<AccessibleObject*()>& make, LRESULT& result)
{
    // OBJID_CLIENT is a negative 32-bit value that can arrive in a 64-bit lParam without its sign
    // extended, so only the low 32 bits are compared.
    if (static_cast<LONG>(lp) != OBJID_CLIENT)
        return false;
    const auto lresultFromObject = Oleacc::Get().lresultFromObject;
    // Tested before make() runs, so no object is created that could not be handed out.
    if (!lresultFromObject)
        return false;
    // Later requests reuse the same object; if make() returned null, the next request tries again.
    if (!m_object)
        m_object = make();
    if (!m_object)
        return false;
    result = lresultFromObject(kIidAccessible, wp, static_cast<IAccessible*>(m_object));
    // One value carries both outcomes: a negative one is an error code and leaves the message to
    // the default processing, any other is what the window procedure must return.
    return SUCCEEDED(static_cast<HRESULT>(result));
}

void AccessibleSlot::Reset()
{
    // The slot is emptied first, so a second Reset, such as the destructor's, finds nothing to do.
    // Disconnect must precede Release, which may delete the object.
    if (AccessibleObject* object = std::exchange(m_object, nullptr)) {
        object->Disconnect();
        object->Release();
    }
}

} // namespace win
