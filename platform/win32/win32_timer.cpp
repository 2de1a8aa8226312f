#include "platform/win32/win32_native.h"

#include <mmsystem.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr const wchar_t* TimerClassName = L"PyramidTimer";
constexpr UINT_PTR TimerId = 1;

// Milliseconds on the performance counter.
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

// The system's timer interrupt normally comes every 15.6 ms, and a window
// timer is rounded up to it: 100 ms would tick every 109. While any timer
// runs the program asks for 1 ms resolution, and gives it back once none
// does.
class TimerResolution {
public:
    static void Acquire()
    {
        if (Users()++ == 0 && Winmm().BeginPeriod != nullptr)
            Winmm().BeginPeriod(1);
    }

    static void Release()
    {
        if (--Users() == 0 && Winmm().EndPeriod != nullptr)
            Winmm().EndPeriod(1);
    }

private:
    static int& Users()
    {
        static int users = 0;
        return users;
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

// A window timer on a message-only window of its own. Every tick re-arms it
// for the next slot on the grid laid from the start, so lateness is not
// carried into the next period. A slot that passes while the tick's handler
// still runs is skipped, not made up; a tick held up by anything else comes
// late, once, however many slots it missed.
class Win32SystemTimer final : public Native::SystemTimer {
public:
    explicit Win32SystemTimer(std::function<void()> tick)
        : FTick(std::move(tick))
    {
        static const ATOM timerClass = [] {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = WindowProcedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = TimerClassName;
            return RegisterClassExW(&windowClass);
        }();
        static_cast<void>(timerClass);
        FWindow = CreateWindowExW(
            0, TimerClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (FWindow != nullptr)
            SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~Win32SystemTimer() override
    {
        Stop();
        if (FWindow != nullptr)
            DestroyWindow(FWindow);
    }

    Win32SystemTimer(const Win32SystemTimer&) = delete;
    Win32SystemTimer& operator=(const Win32SystemTimer&) = delete;

    bool Start(int milliseconds) override
    {
        Stop();
        if (FWindow == nullptr || milliseconds <= 0)
            return false;
        TimerResolution::Acquire();
        if (SetTimer(FWindow, TimerId, static_cast<UINT>(milliseconds), nullptr) == 0) {
            TimerResolution::Release();
            return false;
        }
        FPeriod = milliseconds;
        FStart = Now();
        FNextSlot = 1;
        FRunning = true;
        ++FRun;
        return true;
    }

    void Stop() override
    {
        if (!FRunning)
            return;
        KillTimer(FWindow, TimerId);
        TimerResolution::Release();
        FRunning = false;
        ++FRun;
    }

private:
    // A window timer may fire a little early; this much still counts as on
    // time rather than waiting for another round of the system's timer.
    static constexpr double EarlyAllowance = 0.5;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_TIMER && wParam == TimerId) {
            if (auto* timer = reinterpret_cast<Win32SystemTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                timer->Expired();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    double Due(long long slot) const { return FStart + static_cast<double>(slot) * FPeriod; }

    // The first slot that has not begun at time.
    long long SlotAfter(double time) const
    {
        return static_cast<long long>(std::floor((time + EarlyAllowance - FStart) / FPeriod)) + 1;
    }

    void Arm(double now)
    {
        const double wait = Due(FNextSlot) - now;
        SetTimer(FWindow, TimerId, static_cast<UINT>(std::ceil(wait < 1.0 ? 1.0 : wait)), nullptr);
    }

    void Expired()
    {
        if (!FRunning)
            return;
        const double now = Now();
        if (now + EarlyAllowance < Due(FNextSlot)) {
            Arm(now);
            return;
        }
        FNextSlot = SlotAfter(now);
        Arm(now);

        // The handler may stop or restart this timer, or destroy it.
        const std::weak_ptr<int> alive = FAlive;
        const unsigned run = FRun;
        FTick();
        if (alive.expired() || run != FRun)
            return;
        const double handled = Now();
        if (SlotAfter(handled) > FNextSlot) {
            FNextSlot = SlotAfter(handled);
            Arm(handled);
        }
    }

    std::function<void()> FTick;
    HWND FWindow = nullptr;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
    bool FRunning = false;
    unsigned FRun = 0; // counts starts and stops
    int FPeriod = 0;
    double FStart = 0.0;
    long long FNextSlot = 1;
};

} // namespace

std::unique_ptr<Native::SystemTimer> Native::CreateSystemTimer(std::function<void()> tick)
{
    return std::make_unique<Win32SystemTimer>(std::move(tick));
}
