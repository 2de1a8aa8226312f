// The tick grid's rules, over a clock that is only the times in the table:
// firings of the system timer early and late by various amounts, handlers
// that overrun, and a timer stopped or started again inside its own tick.
// What each step must answer is written as text: "tick, wait 100" (run the
// handler, arm the system timer for 100 ms), "no tick, wait 10",
// "no tick, stopped" (leave the system timer stopped), or "-" (nothing to
// do: the last arming stands).

#include "platform/tick_grid.h"
#include "tests/support/check.h"

#include <string>
#include <vector>

namespace {

// A clock of 1 ms resolution, and one of Windows' default 15.625 ms; both
// with Windows' shortest timer wait, 10 ms.
constexpr TTickGrid::TRules Fine {1.0, 10};
constexpr TTickGrid::TRules Coarse {15.625, 10};

enum class Do {
    Start, // a new grid from now, of period milliseconds
    Stop,
    Fire, // the system timer fires
    Handled, // the tick's handler returns
};

struct Step {
    Do what;
    double at;
    std::string answer;
    int period = 100;
};

struct Row {
    std::string name;
    TTickGrid::TRules rules;
    std::vector<Step> steps;
};

const Step Start {Do::Start, 0.0, "wait 100"};

const std::vector<Row> Rows = {
    {"on time", Fine,
        {Start, {Do::Fire, 100.0, "tick, wait 100"}, {Do::Handled, 101.0, "-"},
            {Do::Fire, 200.0, "tick, wait 100"}}},
    {"early by a fraction of a millisecond", Fine,
        {Start, {Do::Fire, 99.25, "tick, wait 101"}, {Do::Handled, 99.5, "-"},
            {Do::Fire, 200.0, "tick, wait 100"}}},
    {"early by several milliseconds: armed for the minimum, not for the rest", Fine,
        {Start, {Do::Fire, 96.0, "no tick, wait 10"}, {Do::Fire, 106.0, "tick, wait 94"},
            {Do::Handled, 107.0, "-"}, {Do::Fire, 200.0, "tick, wait 100"}}},
    {"early by more than the minimum", Fine,
        {Start, {Do::Fire, 70.0, "no tick, wait 30"}, {Do::Fire, 100.0, "tick, wait 100"}}},
    {"early, within a coarse clock's granularity", Coarse,
        {Start, {Do::Fire, 88.0, "tick, wait 112"}, {Do::Fire, 200.0, "tick, wait 100"}}},
    {"late: the next tick stays on the grid", Fine,
        {Start, {Do::Fire, 130.0, "tick, wait 70"}, {Do::Handled, 131.0, "-"},
            {Do::Fire, 200.0, "tick, wait 100"}}},
    {"held up past several slots: one late tick, none made up", Fine,
        {Start, {Do::Fire, 350.0, "tick, wait 50"}, {Do::Handled, 351.0, "-"},
            {Do::Fire, 400.0, "tick, wait 100"}}},
    {"late by nearly a period: the tick of the next slot", Fine,
        {Start, {Do::Fire, 199.5, "tick, wait 101"}, {Do::Fire, 300.5, "tick, wait 100"}}},
    {"a handler that overruns one and a half periods", Fine,
        {Start, {Do::Fire, 100.0, "tick, wait 100"}, {Do::Handled, 250.0, "wait 50"},
            {Do::Fire, 250.25, "no tick, wait 50"}, {Do::Fire, 300.25, "tick, wait 100"}}},
    {"a handler that overruns less than a period", Fine,
        {Start, {Do::Fire, 100.0, "tick, wait 100"}, {Do::Handled, 180.0, "-"},
            {Do::Fire, 200.0, "tick, wait 100"}}},
    {"stopped and started inside a tick", Fine,
        {Start, {Do::Fire, 100.0, "tick, wait 100"}, {Do::Stop, 120.0, "-"}, {Do::Start, 120.0, "wait 100"},
            {Do::Handled, 121.0, "-"}, {Do::Fire, 220.0, "tick, wait 100"}}},
    {"stopped inside a tick", Fine,
        {Start, {Do::Fire, 100.0, "tick, wait 100"}, {Do::Stop, 110.0, "-"}, {Do::Handled, 111.0, "-"},
            {Do::Fire, 200.0, "no tick, stopped"}}},
    {"started again with a new period", Fine,
        {Start, {Do::Start, 50.0, "wait 250", 250}, {Do::Fire, 300.0, "tick, wait 250"}}},
    {"a period below the minimum: no faster than the minimum", Fine,
        {{Do::Start, 0.0, "wait 10", 5}, {Do::Fire, 10.0, "tick, wait 10"},
            {Do::Fire, 20.0, "tick, wait 10"}}},
};

std::string Arming(const std::optional<int>& wait)
{
    return wait ? "wait " + std::to_string(*wait) : "-";
}

// What the grid answers to step.
std::string Answer(TTickGrid& grid, const Step& step)
{
    switch (step.what) {
    case Do::Start:
        return Arming(grid.Start(step.at, step.period));
    case Do::Stop:
        grid.Stop();
        return "-";
    case Do::Fire: {
        const TTickGrid::TFiring firing = grid.Fired(step.at);
        return std::string(firing.Tick ? "tick" : "no tick") + ", "
            + (firing.Wait ? Arming(firing.Wait) : "stopped");
    }
    case Do::Handled:
        return Arming(grid.Handled(step.at));
    }
    return {};
}

void TicksKeepTheGridLaidAtTheStart()
{
    Check::ForEachRow<Row>(Rows, [](const Row& row) {
        TTickGrid grid(row.rules);
        std::vector<std::string> answers;
        std::vector<std::string> expected;
        for (const Step& step : row.steps) {
            answers.push_back(Check::Text(step.at) + ": " + Answer(grid, step));
            expected.push_back(Check::Text(step.at) + ": " + step.answer);
        }
        Check::RequireEqual(answers, expected, "the answers");
    });
}

const Check::Case Cases[] = {
    {"ticksKeepTheGridLaidAtTheStart", TicksKeepTheGridLaidAtTheStart},
};

} // namespace

int main(int argc, char** argv)
{
    return Check::Run("tick_grid_test", Cases, argc, argv);
}
