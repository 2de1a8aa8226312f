#pragma once

// The Win32 back-end: the primitives of platform/native.h on the Win32 API,
// for one static pyramid.exe that runs on 64-bit Windows 7 and later.
//
// What it implements:
// - the form: a window of the program's own class, framed by Windows as it
//   is made, laid out at its monitor's scale and again on WM_DPICHANGED;
//   Tab, Space and Enter work in it as in a dialog (IsDialogMessage); the
//   part of the screen that windows may use is its monitor's work area;
// - the button: a BUTTON control in the system's theme (common controls
//   6), in the system's message font at the form's scale;
// - the drawing area: a child window with a DC of its own (CS_OWNDC), never
//   erased, its context made through GetDC, ChoosePixelFormat,
//   SetPixelFormat and wglCreateContext, a step refused with Windows'
//   reason where it gives one;
// - the timer: a window timer on a message-only window, armed for each
//   slot of the tick grid (TTickGrid) at 1 ms resolution while it runs
//   (timeBeginPeriod), asked never to be coalesced (Windows 8 and later);
//   it is taken back when Windows will not arm it again;
// - the error dialog: a message box titled with the executable's name;
//   start-up failures, --help and --version on standard error or output
//   where the process has one, in a message box where it has none;
// - libraries: opengl32.dll, glu32.dll and winmm.dll from the system
//   folder alone; what is newer than Windows 7 looked up at run time.
//
// What it does not, and why:
// - Nothing of its own for screen readers: Windows tells them what a
//   window and a button are, named by their text. The drawing area gets no
//   description (SetDescription does nothing) and no animation role, and
//   no language is told: each would take an accessible object of the
//   program's own (WM_GETOBJECT) in place of the system's.
// - No toolkit options: --help and --version are all the program takes.
// - Never told of a frame later: Windows frames the window as it makes it.
//
// What only real Windows shows (the tests run under Wine on Xvfb; the
// project has no Windows): the timer's resolution and its early firings,
// what coalescing changes, a move between monitors of different scales
// (Wine 8 has one scale for all), LOAD_LIBRARY_SEARCH_SYSTEM32 on a Windows
// 7 without KB2533623, what the manifest changes on each version, the roles
// and default action screen readers are given, Windows' reasons in the
// user's language, and a graphics card's driver.
//
// Below: the back-end's windows, and what its parts share.

#include "platform/native.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Win32PushButton;

namespace Win32 {

// UTF-8 to UTF-16 and back.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

// Windows' own account of the error code (GetLastError()'s), for the
// details of an error dialog: "Windows error 8: Not enough memory ...".
// Empty for ERROR_SUCCESS, where Windows gave no reason.
std::string SystemReason(DWORD error);

// Milliseconds on the performance counter, from an arbitrary start: the
// clock that the timers lay their grid on (win32_timer.cpp).
double Now();

// A library that comes with Windows (opengl32.dll, glu32.dll, ...), loaded
// from the system folder alone: never from the program's own folder, the
// current folder or the PATH, where a file of the same name may have been
// planted. Loaded once and kept until the process ends; null when it cannot
// be loaded.
HMODULE SystemLibrary(const wchar_t* name);

// Stores the function name that module exports in slot; null when module
// is null or lacks it.
template <typename Function> void Resolve(HMODULE module, const char* name, Function& slot)
{
    // GetProcAddress returns a generic function pointer; the slot has the
    // function's real type.
    slot = module == nullptr
        ? nullptr
        : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Registers the program's window class name, once: its windows' messages go
// to procedure, and the rest of the class is as look says (its style, icons,
// cursor and background; cbSize, the procedure, the instance and the name
// are filled in here). Returns the class's atom, 0 if Windows refused it.
ATOM RegisterWindowClass(const wchar_t* name, WNDPROC procedure, WNDCLASSEXW look = {});

// The window procedure of a class whose every window belongs to an object of
// Owner: the object is passed as CreateWindowExW's last argument and kept
// with the window from its first message on (WM_NCCREATE). Each message is
// handed to the object's HandleMessage(window, message, wParam, lParam);
// those that come before it is known, or once DestroyOwnedWindow() has let
// go of it, to DefWindowProcW.
template <typename Owner>
LRESULT CALLBACK OwnedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* const owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return owner->HandleMessage(window, message, wParam, lParam);
}

// Destroys a window of such a class, its object let go of first: the
// messages of its destruction go to DefWindowProcW alone.
inline void DestroyOwnedWindow(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

// The icon MAINICON at the system's large and small icon sizes, loaded once
// by the application object; null before that.
struct TIcons {
    HICON Large = nullptr;
    HICON Small = nullptr;
};
TIcons& ApplicationIcons();

// The layout is written in logical units, the pixels of a screen at 100 %:
// 96 dots per inch (USER_DEFAULT_SCREEN_DPI). At dpi each length is
// scaled by dpi / 96 and rounded to the nearest device pixel.
constexpr int DefaultDpi = 96;
inline int ToDevice(int logical, int dpi)
{
    return MulDiv(logical, dpi, DefaultDpi);
}
inline int ToLogical(int device, int dpi)
{
    return MulDiv(device, DefaultDpi, dpi);
}
inline RECT ToDevice(const TBounds& bounds, int dpi)
{
    const int left = ToDevice(bounds.Left, dpi);
    const int top = ToDevice(bounds.Top, dpi);
    return {left, top, left + ToDevice(bounds.Width, dpi), top + ToDevice(bounds.Height, dpi)};
}
inline TBounds ToLogical(const RECT& device, int dpi)
{
    return {ToLogical(device.left, dpi), ToLogical(device.top, dpi),
        ToLogical(device.right - device.left, dpi), ToLogical(device.bottom - device.top, dpi)};
}

// The DPI of the system (of the main monitor when the user signed in) and of
// a monitor: the scale Windows lays windows out at there.
int SystemDpi();
int MonitorDpi(HMONITOR monitor);

// The size of a window's frame around a client area of size at dpi.
SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, int dpi);

// The system's message font, as dialogs use, at dpi; null if there is none.
HFONT CreateMessageFont(int dpi);

} // namespace Win32

// A control in a form, placed at its layout's bounds scaled to the form's
// DPI; it follows the form to another DPI, and is told when the form is
// minimised.
class Win32Control {
public:
    virtual ~Win32Control() = default;
    virtual void ScaleTo(int dpi) = 0;
    virtual void Minimised() { }
};

class Win32FormWindow final : public Native::Window {
public:
    Win32FormWindow(const TFormLayout& layout, std::function<void()> closed);
    ~Win32FormWindow() override;

    void Show() override;
    bool Visible() const override;
    void Close() override;
    TSize ClientSize() const override;
    TBounds Frame() const override;
    void MoveFrame(int left, int top) override;

    HWND Handle() const { return FHandle; }
    // The scale the window is laid out at.
    int Dpi() const { return FDpi; }

    // The form's controls, which follow it when its DPI changes; each is
    // added once it has its window and removed before that goes.
    void AddControl(Win32Control& control) { FControls.push_back(&control); }
    void RemoveControl(Win32Control& control) { std::erase(FControls, &control); }

    // Whether window is a form's window of this back-end: the event loop lets
    // those handle their dialog keys (Tab, Space, Enter).
    static bool IsFormWindow(HWND window);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void FocusControl();
    // The push button of this form that control is, or null.
    const Win32PushButton* ButtonOf(HWND control) const;

    HWND FHandle = nullptr;
    std::function<void()> FClosed;
    int FDpi = Win32::DefaultDpi;
    std::vector<Win32Control*> FControls;
    // The client area's size in logical units when last not minimised.
    TSize FClientSize;
    // The control that had the keyboard focus when the window was last left.
    HWND FFocus = nullptr;
};

class Win32PushButton final : public Native::Button, public Win32Control {
public:
    Win32PushButton(Win32FormWindow& parent, const TComponentLayout& layout, std::function<void()> clicked);
    ~Win32PushButton() override;
    Win32PushButton(const Win32PushButton&) = delete;
    Win32PushButton& operator=(const Win32PushButton&) = delete;

    HWND Handle() const { return FHandle; }

    // Called by the form when the button reports a press.
    void Clicked() const;

    // Its place and its font for dpi.
    void ScaleTo(int dpi) override;

private:
    Win32FormWindow& FParent;
    TBounds FBounds; // in logical units
    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    std::function<void()> FClicked;
};

// Win32 handles behind a form's components, for code that must reach them.
inline Win32FormWindow& Win32Handle(Native::Window* handle)
{
    return *static_cast<Win32FormWindow*>(handle);
}
inline Win32PushButton& Win32Handle(Native::Button* handle)
{
    return *static_cast<Win32PushButton*>(handle);
}
