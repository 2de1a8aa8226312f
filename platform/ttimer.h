#pragma once

#include "platform/layout.h"
#include "platform/tcomponent.h"

#include <memory>
#include <string>

namespace Native {
class SystemTimer;
}

// A timer component: ticks every Interval milliseconds while Enabled.
//
// Setting Enabled or Interval to the value it already holds changes nothing.
// Every real change stops the running timer and, if the timer is enabled,
// has a non-zero interval and a bound OnTimer handler, starts a new one, so
// that the period counts from the change. Ticks are delivered by the event
// loop of the thread that made the timer; a tick never runs inside another
// tick of the same timer, and ticks that fall due while a handler runs are
// not made up.
class TTimer : public TComponent {
public:
    // The layout's entries for timers.
    static constexpr TComponentKind LayoutKind = TComponentKind::Timer;

    // A new timer is enabled with a 1000 ms period and no handler.
    explicit TTimer(std::string_view name = {});
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    int Interval() const { return FInterval; }
    void SetInterval(int milliseconds);

    void SetOnTimer(TNotifyEvent handler);

    // Starts the timer as its settings say once its owner's layout is read.
    void Loaded() override;

    // Whether a system timer is running for it.
    bool Running() const { return FRunning; }

private:
    // Throws EAdvisedError("No timers available"), with the system's reason,
    // when the system gives no timer; the timer then stays enabled without
    // running.
    void UpdateTimer();
    // The system took back the running timer: reports "No timers available"
    // as a tick's errors are reported, and stays enabled without running.
    void Lost(const std::string& reason);
    void Tick();

    bool FEnabled = true;
    int FInterval = 1000;
    TNotifyEvent FOnTimer;
    std::unique_ptr<Native::SystemTimer> FSystemTimer;
    bool FRunning = false;
    bool FInTick = false;
};
