#include "platform/ttimer.h"

#include "platform/native.h"

#include <string>
#include <utility>

namespace {

EAdvisedError NoTimersAvailable(std::string reason)
{
    return {"No timers available", {}, std::move(reason)};
}

} // namespace

TTimer::TTimer(std::string_view name)
    : TComponent(name)
    , FSystemTimer(
          Native::CreateSystemTimer([this] { Tick(); }, [this](const std::string& reason) { Lost(reason); }))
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
    try {
        FSystemTimer->Start(FInterval);
    } catch (const Native::ERefused& refused) {
        throw NoTimersAvailable(refused.Reason());
    }
    FRunning = true;
}

void TTimer::Lost(const std::string& reason)
{
    // As when the system gives no timer, the timer counts as on without
    // running; the error goes where a tick's errors go.
    FRunning = false;
    DispatchEvent([&reason](TObject*) { throw NoTimersAvailable(reason); }, this);
}

void TTimer::Tick()
{
    // A handler that waits in a dialog lets the event loop deliver more
    // ticks; they are dropped, not run inside the one still running. A tick
    // still on its way when the timer stopped is dropped too.
    if (FInTick || !FRunning)
        return;
    FInTick = true;
    DispatchEvent(FOnTimer, this);
    FInTick = false;
}
