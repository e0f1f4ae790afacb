#pragma once
// What our self-drawn controls give the accessibility layer (screen readers):
// an IAccessible answered on WM_GETOBJECT, and WinEvents. oleacc is loaded
// at the first client's request, never at start-up, and no event is raised
// while no client listens. Usage, in a control's window procedure:
//   case WM_GETOBJECT:
//       if (LRESULT r; m_accessible.Answer(wp, lp, [this] { return MakeMine(*this); }, r))
//           return r;
//       return Default();
//   win::RaiseEvent(EVENT_OBJECT_STATECHANGE, hwnd(), OBJID_CLIENT, row + 1);
//
// Children are simple elements with ids 1..ChildCount() (0 is the object
// itself), as a system list view numbers its rows.
#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <optional>
#include <string>

namespace win {

// IID_IAccessible spelled out: in a static link the import symbol may hold
// the import thunk's bytes instead of the GUID.
inline constexpr GUID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// NotifyWinEvent, when some process has a WinEvent hook (looked up in user32
// at run time: both functions are left out of the programs' imports).
void RaiseEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

// Whether the user's scheme is a high-contrast one (SPI_GETHIGHCONTRAST).
// Then our controls draw with the system colours alone.
bool HighContrastOn();
// The answer HighContrastOn gives instead of the system's, for tests on
// systems that cannot switch it (Wine keeps it off); nullopt: the system's.
void OverrideHighContrast(std::optional<bool> on);

// A control's text for a screen reader: the text without its mnemonic
// ampersands ("&&" stays one "&").
std::wstring WithoutMnemonic(const std::wstring& text);
// The text of the static label in front of a control in the dialog's order,
// as a screen reader names an unlabelled control; empty when none.
std::wstring LabelTextOf(HWND control);
// Whether the window has the style bit (WS_VISIBLE, WS_DISABLED), read
// without the user32 functions the programs do not import.
bool HasStyle(HWND hwnd, DWORD style);

// The base of our accessible objects. Reference counted as COM wants; the
// control keeps it in an AccessibleSlot, which cuts it off from the control
// when the window goes, so that a client still holding it gets
// RPC_E_DISCONNECTED instead of a call into a freed control.
class AccessibleObject : public IAccessible {
public:
    explicit AccessibleObject(HWND hwnd) : m_hwnd(hwnd) {}
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    HWND hwnd() const { return m_hwnd; }
    void Disconnect() { m_hwnd = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; clients use the IAccessible methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

protected:
    virtual ~AccessibleObject() = default;

    // What a control tells; child 0 is the control itself, 1..ChildCount()
    // its elements. Only called while connected and for ids in range.
    virtual long ChildCount() const = 0;
    virtual std::wstring Name(long child) const = 0;
    virtual long Role(long child) const = 0;
    virtual long State(long child) const = 0;
    virtual std::wstring Value(long) const { return {}; }
    virtual std::wstring Description(long) const { return {}; }
    virtual std::wstring DefaultAction(long) const { return {}; }
    // False: the element has no default action.
    virtual bool DoDefaultAction(long) { return false; }
    // Screen co-ordinates; false when the element has none (not shown).
    virtual bool Location(long child, RECT& screen) const;
    // -1: none; 0: the control; else the child.
    virtual long Focus() const { return GetFocus() == m_hwnd ? 0 : -1; }
    virtual long Selection() const { return -1; }
    virtual long HitTest(POINT screen) const;
    // False: not supported (E_NOTIMPL).
    virtual bool Select(long, long) { return false; }

private:
    bool Valid(const VARIANT& child, long& id) const;
    HRESULT Text(const VARIANT& child, std::wstring (AccessibleObject::*get)(long) const, BSTR* out) const;
    // A role or state as a VT_I4 answer.
    HRESULT Number(const VARIANT& child, long (AccessibleObject::*get)(long) const, VARIANT* out) const;

    HWND m_hwnd;
    LONG m_references = 1;
};

// Where a control keeps its accessible object: made at the first
// WM_GETOBJECT for OBJID_CLIENT, disconnected with the control.
class AccessibleSlot {
public:
    AccessibleSlot() = default;
    ~AccessibleSlot() { Reset(); }
    AccessibleSlot(const AccessibleSlot&) = delete;
    AccessibleSlot& operator=(const AccessibleSlot&) = delete;

    // Answers a WM_GETOBJECT for the client object with the object make()
    // returns (owning its one reference); false for other objects or when
    // oleacc is missing, for the default processing.
    bool Answer(WPARAM wp, LPARAM lp, const std::function<AccessibleObject*()>& make, LRESULT& result);
    AccessibleObject* Get() const { return m_object; }
    // Cuts the object off and lets it go (clients may keep it a while).
    void Reset();

private:
    AccessibleObject* m_object = nullptr;
};

// The only way to make an accessible object: its first reference goes to
// the slot that Answer fills.
template <class T, class... Args>
AccessibleObject* NewAccessible(Args&&... args)
{
    return new T(std::forward<Args>(args)...); // owned by its references from here on
}

} // namespace win
