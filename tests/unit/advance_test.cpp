// The pose after a number of ticks, bit for bit.

#include "render/pyramid_frame.h"
#include "tests/support/check.h"

#include <cstdint>
#include <cstring>

namespace {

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
    double speed;
    int ticks;
    float angle; // and AxisX, bit for bit
    float axisY;
};

// Up to eight ticks the angle is 5.15 k rounded to float; a float step of
// 5.15 would already be off on the third. From then on the rounding of every
// sum shows, and the fields are never reduced modulo 360. AxisY is 20 k.
// Each step is the constant times the speed, added to the field: at half
// speed two ticks make one at full speed, as they would not with the speed
// left out of a step, or applied to the sum rather than to the step.
constexpr AfterTicks Poses[] = {
    {"1 tick", 1.0, 1, 5.15f, 20.0f},
    {"2 ticks", 1.0, 2, 10.3f, 40.0f},
    {"3 ticks", 1.0, 3, 15.45f, 60.0f},
    {"8 ticks", 1.0, 8, 41.2f, 160.0f},
    {"10 ticks", 1.0, 10, 51.500003814697266f, 200.0f},
    {"1000 ticks", 1.0, 1000, 5149.9482421875f, 20000.0f},
    {"2 ticks at half speed", 0.5, 2, 5.15f, 20.0f},
};

void EachTickAddsSpeedTimesItsStep()
{
    Check::ForEachRow<AfterTicks>(Poses, [](const AfterTicks& row) {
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

const Check::Case Cases[] = {
    {"eachTickAddsSpeedTimesItsStep", EachTickAddsSpeedTimesItsStep},
};

} // namespace

int main(int argc, char** argv)
{
    // An x86-64 processor may lack the fused multiply-add the flags allow; a
    // 64-bit ARM one always has it.
#if defined(PYRAMID_HOSTILE_FLAGS) && defined(__x86_64__)
    if (!__builtin_cpu_supports("fma"))
        return Check::SkipAll(
            "advance_test", "this processor has no fused multiply-add to tempt the compiler with");
#endif
    return Check::Run("advance_test", Cases, argc, argv);
}
