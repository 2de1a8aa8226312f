// The timer component on the Win32 back-end's window timers, on the real
// clock: how its ticks keep their time, and that it stops when stopped. The
// component's own rules (which changes restart the period, loading, "No
// timers available") are components_test's.

#include "platform/ttimer.h"
#include "platform/win32/win32_native.h"
#include "tests/support/check.h"
#include "tests/windows/events.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// A timer whose ticks are timed from its start.
struct TimedTimer {
    TTimer timer;
    double start = 0.0;
    std::vector<double> ticks; // milliseconds since the start

    explicit TimedTimer(int interval)
    {
        timer.SetEnabled(false);
        timer.SetInterval(interval);
        timer.SetOnTimer([this](TObject*) { ticks.push_back(Now()); });
        timer.SetEnabled(true);
        start = Win32::Now();
    }

    double Now() const { return Win32::Now() - start; }
};

// Every tick lands on the grid of whole periods from the start, never
// before its slot, and a late one does not move the later ones: over two
// seconds the grid's period is 100 ms to the millisecond. Once the timer is
// switched off, none comes.
void TicksKeepTheirGrid()
{
    TimedTimer timed(100);
    Check::Require(
        Win32Events::ProcessUntil([&] { return timed.ticks.size() >= 20; }, 5000), "ticks are missing");
    std::vector<long> slots;
    for (std::size_t i = 0; i < timed.ticks.size(); ++i) {
        const double tick = timed.ticks[i];
        const long slot = std::lround(std::floor((tick + 1.0) / 100.0));
        const std::string which = "tick " + std::to_string(i + 1) + " at " + Check::Text(tick) + " ms";
        Check::Require(slot >= 1 && tick >= 100.0 * static_cast<double>(slot) - 1.0, which + " came early");
        Check::Require(tick - 100.0 * static_cast<double>(slot) < 30.0, which + " is off the grid");
        Check::Require(slots.empty() || slot > slots.back(), which + " shares its slot with the one before");
        slots.push_back(slot);
    }
    const double period
        = (timed.ticks.back() - timed.ticks.front()) / static_cast<double>(slots.back() - slots.front());
    Check::Require(std::abs(period - 100.0) <= 1.0, "the mean period is " + Check::Text(period) + " ms");

    // Switched off, it ticks no more.
    timed.timer.SetEnabled(false);
    const std::size_t stopped = timed.ticks.size();
    Win32Events::ProcessFor(300);
    Check::RequireEqual(timed.ticks.size(), stopped, "ticks");
}

// A handler that takes 250 ms lets the slots due meanwhile pass: the next
// tick comes in the next free slot, not at once to catch up.
void LateTicksAreNotMadeUp()
{
    TimedTimer timed(100);
    timed.timer.SetOnTimer([&](TObject*) {
        timed.ticks.push_back(timed.Now());
        if (timed.ticks.size() == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    });
    Check::Require(
        Win32Events::ProcessUntil([&] { return timed.ticks.size() >= 3; }, 3000), "ticks are missing");
    if (timed.ticks[0] >= 200.0)
        Check::Skip("the machine is too busy to time this: the first tick came at "
            + Check::Text(timed.ticks[0]) + " ms");
    const double handled = timed.ticks[0] + 250.0;
    const double nextSlot = std::ceil(handled / 100.0) * 100.0;
    Check::Require(timed.ticks[1] >= nextSlot - 1.0,
        "the second tick came at " + Check::Text(timed.ticks[1]) + " ms, before its slot at "
            + Check::Text(nextSlot));
    Check::Require(timed.ticks[2] >= nextSlot + 99.0,
        "the third tick came at " + Check::Text(timed.ticks[2]) + " ms: a missed slot was made up");
}

const Check::Case Cases[] = {
    {"ticksKeepTheirGrid", TicksKeepTheirGrid},
    {"lateTicksAreNotMadeUp", LateTicksAreNotMadeUp},
};

} // namespace

int main(int argc, char** argv)
{
    return Check::Run("win32_timer_test", Cases, argc, argv);
}
