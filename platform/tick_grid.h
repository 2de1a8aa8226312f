#pragma once

#include <memory>
#include <optional>

// The grid of slots a periodic timer ticks on, for a system timer that is
// armed for one wait at a time and fires near the end of it, a little early
// or late (Windows' window timers). It decides which slot a firing belongs
// to, whether it is a tick, and how long to arm the system timer for next;
// the caller arms the system timer and runs the tick's handler.
//
// The rules: a firing within the timer's granularity of its slot, or after
// it, is that slot's tick; an earlier one is not a tick, and the timer is
// armed for the rest of the wait. A tick held up comes late, once, however
// many slots it missed; slots that pass while a tick's handler runs are
// skipped. No tick is ever made up, and the grid never moves: every tick
// falls due a whole number of periods after the start. The system timer is
// never armed for less than its minimum, in whole milliseconds rounded up.
//
// Times are milliseconds on one steady clock, which the caller reads: the
// grid reads no clock of its own.
class TTickGrid {
public:
    struct TRules {
        // How far before its slot the system timer may fire and still be on
        // time: the resolution of the clock it runs on.
        double Granularity = 1.0;
        // The shortest wait the system timer can be armed for.
        int MinimumWait = 1;
    };

    // What to do about one firing of the system timer.
    struct TFiring {
        bool Tick = false; // run the tick's handler
        std::optional<int> Wait; // arm the system timer for this long; nothing: leave it stopped
    };

    explicit TTickGrid(TRules rules);

    // Lays a new grid from now, a slot every period milliseconds; returns
    // the wait to arm the system timer for.
    int Start(double now, int period);
    // Lifts the grid: firings that still come are no ticks.
    void Stop();
    bool Running() const { return FRunning; }

    // The system timer fired at now.
    TFiring Fired(double now);

    // The handler of the tick that Fired() gave returned at now. Where
    // slots fell due while it ran, they are skipped: the wait to arm the
    // system timer for the next free slot. Otherwise nothing: the arming
    // Fired() asked for stands, as it does when the handler stopped the grid
    // or laid it again.
    std::optional<int> Handled(double now);

    // One firing of the system timer, carried out as the two calls above
    // say: now() reads the clock, arm(wait) arms the system timer and says
    // whether it was (where it was not, nothing more is done), tick() runs
    // the tick's handler. The handler may stop the timer, lay its grid again
    // or destroy it, this grid with it: alive, made for the call from a
    // token that the timer owns, expires with the timer, and nothing more is
    // done then.
    template <typename Now, typename Arm, typename Tick>
    void Deliver(const Now& now, const Arm& arm, const Tick& tick, const std::weak_ptr<const void>& alive)
    {
        const TFiring firing = Fired(now());
        if (firing.Wait && !arm(*firing.Wait))
            return;
        if (!firing.Tick)
            return;
        tick();
        if (alive.expired())
            return;
        if (const std::optional<int> wait = Handled(now()))
            arm(*wait);
    }

private:
    double Due(long long slot) const;
    // The wait from now until due, as the system timer can be armed for it.
    int WaitUntil(double now, double due) const;

    TRules FRules;
    bool FRunning = false;
    bool FInTick = false; // between Fired() giving a tick and Handled()
    double FStart = 0.0;
    int FPeriod = 0;
    long long FNextSlot = 1; // the first slot whose tick has not come
};
