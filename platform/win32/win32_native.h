#pragma once

// The Win32 back-end's windows, and what its parts share.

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

class Win32PushButton;

namespace Win32 {

// UTF-8 to UTF-16 and back.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

// Windows' own account of the error code (GetLastError()'s), for the
// details of an error dialog: "Windows error 8: Not enough memory ...".
// Empty for ERROR_SUCCESS, where Windows gave no reason.
std::string SystemReason(DWORD error);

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

// The icon MAINICON at the system's large and small icon sizes, loaded once
// by the application object; null before that.
struct TIcons {
    HICON Large = nullptr;
    HICON Small = nullptr;
};
TIcons& ApplicationIcons();

} // namespace Win32

class Win32FormWindow final : public Native::Window {
public:
    Win32FormWindow(const TFormLayout& layout, std::function<void()> closed);
    ~Win32FormWindow() override;

    void Show() override;
    bool Visible() const override;
    void Close() override;
    Native::TSize ClientSize() const override;
    TBounds Frame() const override;
    void MoveFrame(int left, int top) override;

    HWND Handle() const { return FHandle; }

    // Whether window is a form's window of this back-end: the event loop lets
    // those handle their dialog keys (Tab, Space, Enter).
    static bool IsFormWindow(HWND window);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FocusControl();
    // The push button of this form that control is, or null.
    const Win32PushButton* ButtonOf(HWND control) const;

    HWND FHandle = nullptr;
    std::function<void()> FClosed;
    // The client area's size when last not minimised.
    Native::TSize FClientSize;
    // The control that had the keyboard focus when the window was last left.
    HWND FFocus = nullptr;
};

class Win32PushButton final : public Native::Button {
public:
    Win32PushButton(Win32FormWindow& parent, const TComponentLayout& layout, std::function<void()> clicked);
    ~Win32PushButton() override;

    HWND Handle() const { return FHandle; }

    // Called by the form when the button reports a press.
    void Clicked() const;

private:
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
