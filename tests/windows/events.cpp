#include "tests/windows/events.h"

#include "platform/win32/win32_native.h"

namespace Win32Events {

bool ProcessUntil(const std::function<bool()>& done, int milliseconds)
{
    const double end = Win32::Now() + milliseconds;
    while (!done()) {
        const double left = end - Win32::Now();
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
