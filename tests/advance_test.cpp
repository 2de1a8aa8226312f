// The pose after a number of ticks, bit for bit.

#include "render/pyramid_frame.h"
#include "tests/support/check.h"

#include <bit>
#include <cstdint>
#include <string>

namespace {

struct Pose {
    float angle = 0.0f;
    float axisX = 0.0f;
    float axisY = 0.0f;

    void Advance(long ticks)
    {
        for (long tick = 0; tick < ticks; ++tick)
            AdvancePose(angle, axisX, axisY, 1.0);
    }
};

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

struct AfterTicks {
    const char* name;
    int ticks;
    float angle;
};

// Up to eight ticks the angle is 5.15 k rounded to float; a float step of
// 5.15 would already be off on the third. From then on the rounding of every
// sum shows.
constexpr AfterTicks Angles[] = {
    {"1", 1, 5.15f},
    {"2", 2, 10.3f},
    {"3", 3, 15.45f},
    {"8", 8, 41.2f},
    {"10", 10, 51.500003814697266f},
    {"1000", 1000, 5149.9482421875f},
};

void AngleAfterTicks()
{
    Check::ForEachRow<AfterTicks>(Angles, [](const AfterTicks& row) {
        Pose pose;
        pose.Advance(row.ticks);
        Check::RequireEqual(Bits(pose.angle), Bits(row.angle), "bits of Angle");
        Check::RequireEqual(Bits(pose.axisX), Bits(row.angle), "bits of AxisX");
        Check::RequireEqual(pose.axisY, 20.0f * static_cast<float>(row.ticks), "AxisY");
    });
}

void AngleAndAxisXStayEqual()
{
    Pose pose;
    for (int tick = 1; tick <= 5000; ++tick) {
        pose.Advance(1);
        Check::Require(Bits(pose.angle) == Bits(pose.axisX),
            "Angle and AxisX differ after tick " + std::to_string(tick));
    }
}

struct Speed {
    const char* name;
    double speed;
};

constexpr Speed Speeds[] = {
    {"0.7", 0.7},
    {"1.1", 1.1},
    {"3.3", 3.3},
};

// Each step is the double product of its constant and the speed, added to
// the field widened to double.
void StepIsConstantTimesSpeed()
{
    Check::ForEachRow<Speed>(Speeds, [](const Speed& row) {
        const double angleStep = 5.15 * row.speed;
        const double axisYStep = 20.0 * row.speed;
        float angle = 0.0f;
        float axisX = 0.0f;
        float axisY = 0.0f;
        for (int tick = 1; tick <= 200; ++tick) {
            const float expectedAngle = static_cast<float>(static_cast<double>(angle) + angleStep);
            const float expectedAxisY = static_cast<float>(static_cast<double>(axisY) + axisYStep);
            AdvancePose(angle, axisX, axisY, row.speed);
            Check::Require(Bits(angle) == Bits(expectedAngle) && Bits(axisX) == Bits(expectedAngle)
                    && Bits(axisY) == Bits(expectedAxisY),
                "tick " + std::to_string(tick) + ": pose " + Check::Text(angle) + ", " + Check::Text(axisX)
                    + ", " + Check::Text(axisY) + ", expected " + Check::Text(expectedAngle) + ", "
                    + Check::Text(expectedAngle) + ", " + Check::Text(expectedAxisY));
        }
    });
}

// AxisY is 20 k exactly until the float's spacing outgrows the step.
void AxisYIsExactWhileFloatCanHoldIt()
{
    Pose pose;
    constexpr long lastExact = 3'355'444;
    for (long tick = 1; tick <= lastExact; ++tick) {
        pose.Advance(1);
        if (static_cast<double>(pose.axisY) != 20.0 * static_cast<double>(tick))
            Check::Fail("AxisY is " + Check::Text(pose.axisY) + " after " + std::to_string(tick) + " ticks");
    }
    pose.Advance(1);
    Check::Require(static_cast<double>(pose.axisY) != 20.0 * static_cast<double>(lastExact + 1),
        "AxisY is still exact after " + std::to_string(lastExact + 1) + " ticks");
}

const Check::Case Cases[] = {
    {"angleAfterTicks", AngleAfterTicks},
    {"angleAndAxisXStayEqual", AngleAndAxisXStayEqual},
    {"stepIsConstantTimesSpeed", StepIsConstantTimesSpeed},
    {"axisYIsExactWhileFloatCanHoldIt", AxisYIsExactWhileFloatCanHoldIt},
};

} // namespace

int main(int argc, char** argv)
{
#if defined(PYRAMID_HOSTILE_FLAGS)
    if (!__builtin_cpu_supports("fma"))
        return Check::SkipAll(
            "advance_test", "this processor has no fused multiply-add to tempt the compiler with");
#endif
    return Check::Run("advance_test", Cases, argc, argv);
}
