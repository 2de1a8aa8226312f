#include "tests/windows/events.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace Win32Events {

double Now()
{
    static const double frequency = [] {
        LARGE_INTEGER counts {};
        QueryPerformanceFrequency(&counts);
        return static_cast<double>(counts.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER count {};
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / frequency;
}

bool ProcessUntil(const std::function<bool()>& done, int milliseconds)
{
    const double end = Now() + milliseconds;
    while (!done()) {
        const double left = end - Now();
        if (left <= 0)
            return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
        MSG message {};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

void ProcessFor(int milliseconds)
{
    ProcessUntil([] { return false; }, milliseconds);
}

} // namespace Win32Events
