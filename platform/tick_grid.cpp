#include "platform/tick_grid.h"

#include <algorithm>
#include <cmath>

TTickGrid::TTickGrid(TRules rules)
    : FRules(rules)
{
}

int TTickGrid::Start(double now, int period)
{
    FRunning = true;
    FInTick = false;
    FStart = now;
    FPeriod = period;
    FNextSlot = 1;
    return WaitUntil(now, Due(FNextSlot));
}

void TTickGrid::Stop()
{
    FRunning = false;
    FInTick = false;
}

TTickGrid::TFiring TTickGrid::Fired(double now)
{
    if (!FRunning)
        return {};
    if (now < Due(FNextSlot) - FRules.Granularity)
        return {false, WaitUntil(now, Due(FNextSlot))};
    // The tick of the last slot that has begun, give or take the
    // granularity; the slots before it that it missed are not made up.
    const auto slot = static_cast<long long>(std::floor((now + FRules.Granularity - FStart) / FPeriod));
    FNextSlot = std::max(slot, FNextSlot) + 1;
    FInTick = true;
    return {true, WaitUntil(now, Due(FNextSlot))};
}

std::optional<int> TTickGrid::Handled(double now)
{
    if (!FInTick)
        return std::nullopt;
    FInTick = false;
    // The first slot still to come.
    const auto next = static_cast<long long>(std::floor((now - FStart) / FPeriod)) + 1;
    if (next <= FNextSlot)
        return std::nullopt;
    FNextSlot = next;
    return WaitUntil(now, Due(FNextSlot));
}

double TTickGrid::Due(long long slot) const
{
    return FStart + static_cast<double>(slot) * FPeriod;
}

int TTickGrid::WaitUntil(double now, double due) const
{
    return std::max(static_cast<int>(std::ceil(due - now)), FRules.MinimumWait);
}
