#include "platform/ttimer.h"

#include <QAbstractEventDispatcher>
#include <QTimerEvent>

#include <stdexcept>
#include <utility>

TTimer::TTimer(QObject* owner)
    : QObject(owner)
{
}

void TTimer::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds == FInterval)
        return;
    FInterval = milliseconds;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    FOnTimer = std::move(handler);
    UpdateTimer();
}

void TTimer::BeginLoading()
{
    FLoading = true;
}

void TTimer::Loaded()
{
    FLoading = false;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    KillTimer();
    if (!FEnabled || FInterval <= 0 || !FOnTimer || FLoading)
        return;
    // Without an event dispatcher in its thread nothing could deliver ticks.
    if (QAbstractEventDispatcher::instance(thread()) != nullptr)
        FTimerId = startTimer(FInterval, Qt::PreciseTimer);
    if (FTimerId == 0)
        throw std::runtime_error("No timers available");
}

void TTimer::KillTimer()
{
    if (FTimerId == 0)
        return;
    killTimer(FTimerId);
    FTimerId = 0;
}

void TTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != FTimerId) {
        QObject::timerEvent(event);
        return;
    }
    if (FEnabled && FInterval > 0)
        DispatchEvent(FOnTimer, this);
}
