// The pose after a number of ticks, bit for bit.

#include "render/pyramid_frame.h"
#include "tests/support/check.h"

#include <cstdint>
#include <cstring>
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

// (Not std::bit_cast, which not every C++ library has yet.)
std::uint32_t Bits(float value)
{
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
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

struct AtSpeed {
    const char* name;
    double speed;
    int ticks;
    float angle; // and AxisX
    float axisY;
};

// Each step is its constant times the speed, in double, added to the field
// widened to double: the sums' rounding shows after 200 ticks.
constexpr AtSpeed Speeds[] = {
    {"0.7, 1 tick", 0.7, 1, 3.6050000190734863f, 14.0f},
    {"0.7, 200 ticks", 0.7, 200, 720.99957275390625f, 2800.0f},
    {"1.1, 2 ticks", 1.1, 2, 11.329999923706055f, 44.0f},
    {"1.1, 200 ticks", 1.1, 200, 1132.9990234375f, 4400.0f},
    {"3.3, 1 tick", 3.3, 1, 16.995000839233398f, 66.0f},
    {"3.3, 200 ticks", 3.3, 200, 3399.0087890625f, 13200.0f},
};

void PoseAtOtherSpeeds()
{
    Check::ForEachRow<AtSpeed>(Speeds, [](const AtSpeed& row) {
        float angle = 0.0f;
        float axisX = 0.0f;
        float axisY = 0.0f;
        for (int tick = 0; tick < row.ticks; ++tick)
            AdvancePose(angle, axisX, axisY, row.speed);
        Check::RequireEqual(Bits(angle), Bits(row.angle), "bits of Angle");
        Check::RequireEqual(Bits(axisX), Bits(row.angle), "bits of AxisX");
        Check::RequireEqual(Bits(axisY), Bits(row.axisY), "bits of AxisY");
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
    {"poseAtOtherSpeeds", PoseAtOtherSpeeds},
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
