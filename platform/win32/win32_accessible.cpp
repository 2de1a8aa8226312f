#include "platform/win32/win32_accessible.h"

#include <oleacc.h>

#include <atomic>
#include <string>

namespace {

// The few functions of oleacc.dll, ole32.dll and oleaut32.dll an accessible
// object of the program's own needs, loaded from the system folder when a
// screen reader first asks for one, not imported: oleacc.dll is none of
// Windows' known DLLs, and imported it would be looked for beside the program
// first; nor does a program no screen reader reads need any of them.
struct TAccessibility {
    LRESULT(WINAPI* LresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* CreateStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    HRESULT(WINAPI* CoInitializeEx)(LPVOID, DWORD) = nullptr;
    BSTR(WINAPI* SysAllocString)(const OLECHAR*) = nullptr;

    bool Complete() const
    {
        return LresultFromObject != nullptr && CreateStdAccessibleObject != nullptr
            && CoInitializeEx != nullptr && SysAllocString != nullptr;
    }
};

// The table, or null when a library or a function is missing.
const TAccessibility* Accessibility()
{
    static const TAccessibility functions = [] {
        TAccessibility loaded;
        HMODULE const oleacc = Win32::SystemLibrary(L"oleacc.dll");
        Win32::Resolve(oleacc, "LresultFromObject", loaded.LresultFromObject);
        Win32::Resolve(oleacc, "CreateStdAccessibleObject", loaded.CreateStdAccessibleObject);
        Win32::Resolve(Win32::SystemLibrary(L"ole32.dll"), "CoInitializeEx", loaded.CoInitializeEx);
        Win32::Resolve(Win32::SystemLibrary(L"oleaut32.dll"), "SysAllocString", loaded.SysAllocString);
        return loaded;
    }();
    return functions.Complete() ? &functions : nullptr;
}

bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

} // namespace

// The drawing area's client object: a graphic with the area's name and
// description. For the rest (its place on the screen, its parent, its state,
// hit testing and navigation) it is the standard object Windows makes for
// the area's window, which it holds. Once the area's window is gone it
// answers nothing.
class Win32AccessiblePicture::TObject final : public IAccessible {
public:
    TObject(const TAccessibility& functions, IAccessible* standard, Win32AccessiblePicture& owner)
        : FFunctions(functions)
        , FStandard(standard)
        , FOwner(&owner)
    {
    }

    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    // The area's window is going: its object answers no more.
    void Disconnect()
    {
        FOwner = nullptr;
        if (FStandard != nullptr) {
            FStandard->Release();
            FStandard = nullptr;
        }
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch))
            || IsEqualIID(id, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --FReferences;
        if (left == 0) {
            Disconnect();
            delete this;
        }
        return left;
    }

    // IDispatch: screen readers call an accessible object's methods
    // themselves; it offers no type information.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(
        DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // What the area is, and what it is called and shows.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (role == nullptr)
            return E_POINTER;
        if (const HRESULT refused = Refuse(child))
            return refused;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_GRAPHIC;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (name == nullptr)
            return E_POINTER;
        if (const HRESULT refused = Refuse(child))
            return refused;
        return Text(FOwner->FName, name);
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (description == nullptr)
            return E_POINTER;
        if (const HRESULT refused = Refuse(child))
            return refused;
        return Text(FOwner->FDescription, description);
    }

    // The rest as Windows has it for the area's window.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return Standard(&IAccessible::get_accParent, parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        return Standard(&IAccessible::get_accChildCount, count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** found) override
    {
        return Standard(&IAccessible::get_accChild, child, found);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return Standard(&IAccessible::get_accValue, child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return Standard(&IAccessible::get_accState, child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return Standard(&IAccessible::get_accHelp, child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return Standard(&IAccessible::get_accHelpTopic, file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return Standard(&IAccessible::get_accKeyboardShortcut, child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        return Standard(&IAccessible::get_accFocus, focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        return Standard(&IAccessible::get_accSelection, selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return Standard(&IAccessible::get_accDefaultAction, child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return Standard(&IAccessible::accSelect, flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(
        long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return Standard(&IAccessible::accLocation, left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return Standard(&IAccessible::accNavigate, direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        return Standard(&IAccessible::accHitTest, left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return Standard(&IAccessible::accDoDefaultAction, child);
    }
    // Its name and value are the program's, not a screen reader's to set.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

protected:
    // Only Release() ends it.
    ~TObject() = default;

private:
    // The answer of Windows' standard object, while the window is there.
    template <typename... Parameters, typename... Arguments>
    HRESULT Standard(
        HRESULT (STDMETHODCALLTYPE IAccessible::*method)(Parameters...), Arguments... arguments) const
    {
        return FStandard == nullptr ? RPC_E_DISCONNECTED : (FStandard->*method)(arguments...);
    }

    // Why a question about child cannot be answered, or S_OK: the area has
    // no children, and once its window is gone nothing is answered.
    HRESULT Refuse(const VARIANT& child) const
    {
        if (FOwner == nullptr)
            return RPC_E_DISCONNECTED;
        return IsSelf(child) ? S_OK : E_INVALIDARG;
    }

    HRESULT Text(const std::wstring& text, BSTR* copy) const
    {
        *copy = FFunctions.SysAllocString(text.c_str());
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    const TAccessibility& FFunctions;
    IAccessible* FStandard;
    Win32AccessiblePicture* FOwner;
    std::atomic<ULONG> FReferences {1}; // the owner's
};

Win32AccessiblePicture::Win32AccessiblePicture(
    HWND window, const std::string& name, const std::string& description)
    : FWindow(window)
    , FName(Win32::Wide(name))
    , FDescription(Win32::Wide(description))
{
}

Win32AccessiblePicture::~Win32AccessiblePicture()
{
    if (FObject != nullptr) {
        FObject->Disconnect();
        FObject->Release();
    }
}

void Win32AccessiblePicture::SetDescription(const std::string& description)
{
    FDescription = Win32::Wide(description);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, FWindow, OBJID_CLIENT, CHILDID_SELF);
}

std::optional<LRESULT> Win32AccessiblePicture::Answer(WPARAM wParam, LPARAM lParam)
{
    // The object asked for is a DWORD in lParam.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT))
        return std::nullopt;
    const TAccessibility* const functions = Accessibility();
    if (functions == nullptr)
        return std::nullopt;
    if (FObject == nullptr) {
        // The object is handed to the screen reader through COM, on this
        // thread, whose messages the program's event loop handles. Already
        // set up (by a dialog, say) is as good.
        const HRESULT apartment = functions->CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(apartment) && apartment != RPC_E_CHANGED_MODE)
            return std::nullopt;
        IAccessible* standard = nullptr;
        if (FAILED(functions->CreateStdAccessibleObject(
                FWindow, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard)))
            || standard == nullptr)
            return std::nullopt;
        FObject = new TObject(*functions, standard, *this);
    }
    return functions->LresultFromObject(__uuidof(IAccessible), wParam, FObject);
}
