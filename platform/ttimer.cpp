#include "platform/ttimer.h"

#include "platform/native.h"

#include <stdexcept>
#include <utility>

TTimer::TTimer(std::string_view name)
    : TComponent(name)
    , FSystemTimer(Native::CreateSystemTimer([this] { Tick(); }))
{
}

TTimer::~TTimer() = default;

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

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    FSystemTimer->Stop();
    FRunning = false;
    if (!FEnabled || FInterval <= 0 || !FOnTimer || Loading())
        return;
    if (!FSystemTimer->Start(FInterval))
        throw std::runtime_error("No timers available");
    FRunning = true;
}

void TTimer::Tick()
{
    // A handler that waits in a dialog lets the event loop deliver more
    // ticks; they are dropped, not run inside the one still running.
    if (FInTick || !FEnabled || FInterval <= 0)
        return;
    FInTick = true;
    DispatchEvent(FOnTimer, this);
    FInTick = false;
}
