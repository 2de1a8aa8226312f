#pragma once

// What a screen reader is told of a drawing area on Windows: an accessible
// object of the program's own (Microsoft Active Accessibility) for the
// area's window, in place of the system's, which would have it a mere
// "client" area with a name and no description.

#include "platform/win32/win32_native.h"

#include <optional>
#include <string>

class Win32AccessiblePicture {
public:
    // For window, a picture named name that shows description.
    Win32AccessiblePicture(HWND window, const std::string& name, const std::string& description);
    ~Win32AccessiblePicture();
    Win32AccessiblePicture(const Win32AccessiblePicture&) = delete;
    Win32AccessiblePicture& operator=(const Win32AccessiblePicture&) = delete;

    // What it shows from now on; screen readers are told it changed.
    void SetDescription(const std::string& description);

    // The answer to the window's WM_GETOBJECT: the picture's object for its
    // client area, made when first asked for; nothing for any other object,
    // or where the system's accessibility libraries cannot be loaded, which
    // the window leaves to DefWindowProc.
    std::optional<LRESULT> Answer(WPARAM wParam, LPARAM lParam);

private:
    class TObject;

    HWND FWindow;
    std::wstring FName;
    std::wstring FDescription;
    TObject* FObject = nullptr; // once asked for
};
