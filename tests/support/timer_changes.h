#pragma once

// The changes a timer's rules are tested with, 150 ms into a 300 ms period,
// and what each must do to the next tick. One table for the timer on every
// back-end.

#include "platform/ttimer.h"

enum class TimerChange {
    EnableAgain,
    SameInterval,
    NewInterval,
    DisableAndEnable,
    Disable,
    ZeroInterval,
    NegativeInterval,
    NoHandler,
};

struct TimerChangeRow {
    const char* name;
    TimerChange change;
    double restartedPeriod; // 0: keeps its period; -1: never ticks
};

inline constexpr TimerChangeRow TimerChanges[] = {
    {"enabled again", TimerChange::EnableAgain, 0.0},
    {"same interval", TimerChange::SameInterval, 0.0},
    {"new interval", TimerChange::NewInterval, 250.0},
    {"disabled and enabled", TimerChange::DisableAndEnable, 300.0},
    {"disabled", TimerChange::Disable, -1.0},
    {"zero interval", TimerChange::ZeroInterval, -1.0},
    {"negative interval", TimerChange::NegativeInterval, -1.0},
    {"handler removed", TimerChange::NoHandler, -1.0},
};

// Makes the change to a running timer of a 300 ms period.
inline void ApplyTimerChange(TTimer& timer, TimerChange change)
{
    switch (change) {
    case TimerChange::EnableAgain:
        timer.SetEnabled(true);
        break;
    case TimerChange::SameInterval:
        timer.SetInterval(300);
        break;
    case TimerChange::NewInterval:
        timer.SetInterval(250);
        break;
    case TimerChange::DisableAndEnable:
        timer.SetEnabled(false);
        timer.SetEnabled(true);
        break;
    case TimerChange::Disable:
        timer.SetEnabled(false);
        break;
    case TimerChange::ZeroInterval:
        timer.SetInterval(0);
        break;
    case TimerChange::NegativeInterval:
        timer.SetInterval(-5);
        break;
    case TimerChange::NoHandler:
        timer.SetOnTimer(nullptr);
        break;
    }
}
