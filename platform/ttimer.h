#pragma once

#include "platform/events.h"

#include <QObject>

// A timer component: ticks every Interval milliseconds while Enabled.
//
// Setting Enabled or Interval to the value it already holds changes nothing.
// Every real change stops the running timer and, if the timer is enabled,
// has a non-zero interval and a bound OnTimer handler, starts a new one, so
// that the period counts from the change. Ticks are delivered by the event
// loop of the thread the timer lives in; ticks that fall due while a handler
// runs are not made up.
class TTimer : public QObject {
    Q_OBJECT

public:
    // A new timer is enabled with a 1000 ms period and no handler.
    explicit TTimer(QObject* owner = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    int Interval() const { return FInterval; }
    void SetInterval(int milliseconds);

    void SetOnTimer(TNotifyEvent handler);

    // While a timer is being loaded from its owner's layout it starts
    // nothing; Loaded() ends that and starts it as its settings say.
    void BeginLoading();
    void Loaded();

    // Whether a system timer is running for it.
    bool Running() const { return FTimerId != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Throws std::runtime_error("No timers available") when the system gives
    // no timer; the timer then stays enabled without running.
    void UpdateTimer();
    void KillTimer();

    bool FEnabled = true;
    int FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FLoading = false;
    int FTimerId = 0;
};
