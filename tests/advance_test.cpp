// The pose after a number of ticks, bit for bit.

#include "render/pyramid_frame.h"

#include <QTest>

#include <bit>
#include <cstdint>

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

} // namespace

class AdvanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#if defined(PYRAMID_HOSTILE_FLAGS)
        if (!__builtin_cpu_supports("fma"))
            QSKIP("this processor has no fused multiply-add to tempt the compiler with");
#endif
    }

    void angleAfterTicks_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<float>("angle");

        // Up to eight ticks the angle is 5.15 k rounded to float; a float
        // step of 5.15 would already be off on the third.
        QTest::newRow("1") << 1 << 5.15f;
        QTest::newRow("2") << 2 << 10.3f;
        QTest::newRow("3") << 3 << 15.45f;
        QTest::newRow("8") << 8 << 41.2f;
        // From then on the rounding of every sum shows.
        QTest::newRow("10") << 10 << 51.500003814697266f;
        QTest::newRow("1000") << 1000 << 5149.9482421875f;
    }

    void angleAfterTicks()
    {
        QFETCH(int, ticks);
        QFETCH(float, angle);

        Pose pose;
        pose.Advance(ticks);
        QCOMPARE(Bits(pose.angle), Bits(angle));
        QCOMPARE(Bits(pose.axisX), Bits(angle));
        QCOMPARE(pose.axisY, 20.0f * static_cast<float>(ticks));
    }

    void angleAndAxisXStayEqual()
    {
        Pose pose;
        for (int tick = 1; tick <= 5000; ++tick) {
            pose.Advance(1);
            QVERIFY2(Bits(pose.angle) == Bits(pose.axisX), qPrintable(QString::number(tick)));
        }
    }

    // Each step is the double product of its constant and the speed, added
    // to the field widened to double.
    void stepIsConstantTimesSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::newRow("0.7") << 0.7;
        QTest::newRow("1.1") << 1.1;
        QTest::newRow("3.3") << 3.3;
    }

    void stepIsConstantTimesSpeed()
    {
        QFETCH(double, speed);
        const double angleStep = 5.15 * speed;
        const double axisYStep = 20.0 * speed;
        float angle = 0.0f;
        float axisX = 0.0f;
        float axisY = 0.0f;
        for (int tick = 1; tick <= 200; ++tick) {
            const float expectedAngle = static_cast<float>(static_cast<double>(angle) + angleStep);
            const float expectedAxisY = static_cast<float>(static_cast<double>(axisY) + axisYStep);
            AdvancePose(angle, axisX, axisY, speed);
            QVERIFY2(Bits(angle) == Bits(expectedAngle) && Bits(axisX) == Bits(expectedAngle)
                    && Bits(axisY) == Bits(expectedAxisY),
                qPrintable(QStringLiteral("tick %1").arg(tick)));
        }
    }

    // AxisY is 20 k exactly until the float's spacing outgrows the step.
    void axisYIsExactWhileFloatCanHoldIt()
    {
        Pose pose;
        constexpr long lastExact = 3'355'444;
        for (long tick = 1; tick <= lastExact; ++tick) {
            pose.Advance(1);
            if (static_cast<double>(pose.axisY) != 20.0 * static_cast<double>(tick))
                QFAIL(qPrintable(QStringLiteral("AxisY is %1 after %2 ticks").arg(pose.axisY).arg(tick)));
        }
        pose.Advance(1);
        QVERIFY(static_cast<double>(pose.axisY) != 20.0 * static_cast<double>(lastExact + 1));
    }
};

QTEST_APPLESS_MAIN(AdvanceTest)
#include "advance_test.moc"
