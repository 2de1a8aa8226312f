#include "platform/tick_grid.h"
#include "platform/win32/win32_native.h"

#include <mmsystem.h>

#include <memory>
#include <utility>

namespace {

constexpr const wchar_t* TimerClassName = L"PyramidTimer";
constexpr UINT_PTR TimerId = 1;

// What Windows' documentation says of its timers. SetTimer raises a shorter
// wait to USER_TIMER_MINIMUM, 10 ms (SetTimer). The system's clock ticks
// every 15.625 ms unless a program asks for a finer resolution with
// timeBeginPeriod, and a window timer fires on a tick of that clock
// ("Timers, Timer Resolution, and Development of Efficient Code").
constexpr int UserTimerMinimum = 10;
constexpr double DefaultClockInterval = 15.625;
// The resolution the program asks for while a timer runs, in milliseconds.
constexpr UINT FineResolution = 1;

// At the default resolution a 100 ms window timer would tick every 109 ms.
// While any timer runs the program asks for 1 ms, and gives it back once
// none does.
class TimerResolution {
public:
    // Returns the granularity of window timers from now on: how early, in
    // milliseconds, one may fire.
    static double Acquire()
    {
        if (Users()++ == 0)
            Granted()
                = Winmm().BeginPeriod != nullptr && Winmm().BeginPeriod(FineResolution) == TIMERR_NOERROR;
        return Granted() ? FineResolution : DefaultClockInterval;
    }

    static void Release()
    {
        if (--Users() == 0 && Granted()) {
            Winmm().EndPeriod(FineResolution);
            Granted() = false;
        }
    }

private:
    static int& Users()
    {
        static int users = 0;
        return users;
    }

    static bool& Granted()
    {
        static bool granted = false;
        return granted;
    }

    // winmm.dll is none of Windows' known DLLs: imported, it would be looked
    // for beside the program first. It is loaded from the system folder.
    struct TWinmm {
        MMRESULT(WINAPI* BeginPeriod)(UINT) = nullptr;
        MMRESULT(WINAPI* EndPeriod)(UINT) = nullptr;
    };

    static const TWinmm& Winmm()
    {
        static const TWinmm winmm = [] {
            auto* const library = Win32::SystemLibrary(L"winmm.dll");
            TWinmm functions;
            Win32::Resolve(library, "timeBeginPeriod", functions.BeginPeriod);
            Win32::Resolve(library, "timeEndPeriod", functions.EndPeriod);
            return functions;
        }();
        return winmm;
    }
};

// Arms window's timer for wait milliseconds, replacing the one running.
// Windows 8 and later may let a timer fire late so as to fire it with
// others (coalescing); SetCoalescableTimer, looked up at run time, asks it
// never to (TIMERV_NO_COALESCING, 0xFFFFFFFF). Zero when Windows gives no
// timer.
UINT_PTR ArmWindowTimer(HWND window, int wait)
{
    using SetCoalescable = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);
    constexpr ULONG NoCoalescing = 0xFFFFFFFF;
    static const SetCoalescable setCoalescable = [] {
        SetCoalescable function = nullptr;
        Win32::Resolve(GetModuleHandleW(L"user32.dll"), "SetCoalescableTimer", function);
        return function;
    }();
    const auto elapse = static_cast<UINT>(wait);
    if (setCoalescable != nullptr)
        return setCoalescable(window, TimerId, elapse, nullptr, NoCoalescing);
    return SetTimer(window, TimerId, elapse, nullptr);
}

// A window timer on a message-only window of its own, armed for one slot of
// its grid at a time (TTickGrid): a firing close enough to its slot is a
// tick, ticks stay on the grid laid from the start, and none is made up.
class Win32SystemTimer final : public Native::SystemTimer {
public:
    Win32SystemTimer(std::function<void()> tick, std::function<void(const std::string&)> lost)
        : FTick(std::move(tick))
        , FLost(std::move(lost))
    {
    }

    ~Win32SystemTimer() override
    {
        Stop();
        if (FWindow != nullptr)
            Win32::DestroyOwnedWindow(FWindow);
    }

    Win32SystemTimer(const Win32SystemTimer&) = delete;
    Win32SystemTimer& operator=(const Win32SystemTimer&) = delete;

    void Start(int milliseconds) override
    {
        Stop();
        if (FWindow == nullptr)
            CreateTimerWindow();
        FGrid = TTickGrid({TimerResolution::Acquire(), UserTimerMinimum});
        if (ArmWindowTimer(FWindow, FGrid.Start(Win32::Now(), milliseconds)) == 0) {
            const std::string reason = Win32::SystemReason(GetLastError());
            FGrid.Stop();
            TimerResolution::Release();
            throw Native::ERefused(reason);
        }
    }

    void Stop() override
    {
        if (!FGrid.Running())
            return;
        KillTimer(FWindow, TimerId);
        FGrid.Stop();
        TimerResolution::Release();
    }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_TIMER && wParam == TimerId) {
            Fired();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

private:
    void CreateTimerWindow()
    {
        Win32::RegisterWindowClass(TimerClassName, Win32::OwnedWindowProcedure<Win32SystemTimer>);
        FWindow = CreateWindowExW(
            0, TimerClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
        if (FWindow == nullptr)
            throw Native::ERefused(Win32::SystemReason(GetLastError()));
    }

    void Fired()
    {
        FGrid.Deliver(
            Win32::Now, [this](int wait) { return Arm(wait); }, FTick, FAlive);
    }

    // Arms the timer for wait milliseconds; when Windows will not, the timer
    // is lost.
    bool Arm(int wait)
    {
        if (ArmWindowTimer(FWindow, wait) != 0)
            return true;
        const std::string reason = Win32::SystemReason(GetLastError());
        Stop();
        FLost(reason);
        return false;
    }

    std::function<void()> FTick;
    std::function<void(const std::string&)> FLost;
    HWND FWindow = nullptr;
    TTickGrid FGrid {{}};
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

} // namespace

double Win32::Now()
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

std::unique_ptr<Native::SystemTimer> Native::CreateSystemTimer(
    std::function<void()> tick, const std::function<void(const std::string&)>& lost)
{
    return std::make_unique<Win32SystemTimer>(std::move(tick), lost);
}
