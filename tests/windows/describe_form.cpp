// Describes a form of another program as Windows lays it out, for the Wine
// tests that check pyramid.exe at a scale from outside: its window's DPI, its
// client area's size, and each child window's class and place in the client
// area, all in device pixels.
//
// Waits up to 30 seconds for the top-level window titled "Form1", then
// prints
//
//   dpi: 144
//   client: 1031 x 737
//   PyramidGLArea: 24, 12, 837 x 699
//   Button: 876, 192, 150 x 320
//
// and exits with status 0; with status 1 if no such window appeared.

#include "platform/win32/win32_native.h"
#include "tests/windows/other_form.h"

#include <cstdio>

namespace {

// Windows tells a process that is not aware of each monitor's scale places
// and sizes scaled to what it expects; this one sees them as they are.
void SeeDevicePixels()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (setContext == nullptr || setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) == FALSE)
        SetProcessDPIAware();
}

BOOL CALLBACK PrintChild(HWND child, LPARAM form)
{
    if (GetParent(child) != reinterpret_cast<HWND>(form))
        return TRUE;
    wchar_t className[64] {};
    GetClassNameW(child, className, 64);
    RECT place {};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(form), reinterpret_cast<POINT*>(&place), 2);
    std::printf("%s: %ld, %ld, %ld x %ld\n", Win32::Utf8(className).c_str(), place.left, place.top,
        place.right - place.left, place.bottom - place.top);
    return TRUE;
}

} // namespace

int main()
{
    SeeDevicePixels();
    HWND form = WaitForWindow(L"Form1", 30000);
    if (form == nullptr) {
        std::printf("no window Form1\n");
        return 1;
    }

    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    const auto getDpi = reinterpret_cast<GetDpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    std::printf("dpi: %u\n", getDpi != nullptr ? getDpi(form) : 0U);
    RECT client {};
    GetClientRect(form, &client);
    std::printf("client: %ld x %ld\n", client.right, client.bottom);
    EnumChildWindows(form, PrintChild, reinterpret_cast<LPARAM>(form));
    return 0;
}
