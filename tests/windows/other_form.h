#pragma once

// The helpers that look at another program's form from outside find it here.

#include "platform/win32/win32_native.h"

// The top-level window titled title, once it exists; null if none appears
// within milliseconds.
inline HWND WaitForWindow(const wchar_t* title, int milliseconds)
{
    HWND window = FindWindowW(nullptr, title);
    for (int waited = 0; window == nullptr && waited < milliseconds; waited += 100) {
        Sleep(100);
        window = FindWindowW(nullptr, title);
    }
    return window;
}
