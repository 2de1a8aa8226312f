// The timer component's rules: when it runs, and when its period restarts.

#include "platform/ttimer.h"
#include "tests/support/qtry.h"
#include "tests/support/timer_changes.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A timer with a 300 ms period whose ticks are timed from its start.
struct TimedTimer {
    TTimer timer;
    QElapsedTimer clock;
    QList<double> ticks; // milliseconds since the start

    TimedTimer()
    {
        timer.SetEnabled(false);
        timer.SetInterval(300);
        timer.SetOnTimer([this](TObject*) { ticks.append(Now()); });
        timer.SetEnabled(true);
        clock.start();
    }

    double Now() const { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }
};

} // namespace

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    // A change at 150 ms into a 300 ms period: what it does to the next tick.
    void changeAfterStart_data()
    {
        QTest::addColumn<TimerChange>("change");
        QTest::addColumn<double>("restartedPeriod");
        for (const TimerChangeRow& row : TimerChanges)
            QTest::newRow(row.name) << row.change << row.restartedPeriod;
    }

    void changeAfterStart()
    {
        QFETCH(TimerChange, change);
        QFETCH(double, restartedPeriod);

        TimedTimer timed;
        QTest::qWait(150);
        const double changedAt = timed.Now();
        QVERIFY2(timed.ticks.isEmpty() && changedAt < 250, "the machine is too busy to time this");
        ApplyTimerChange(timed.timer, change);

        if (restartedPeriod < 0) {
            QTest::qWait(800);
            QVERIFY2(timed.ticks.isEmpty(), "a stopped timer ticked");
            return;
        }
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(!timed.ticks.isEmpty(), 2000));
        const double due = restartedPeriod == 0 ? 300.0 : changedAt + restartedPeriod;
        const double first = timed.ticks.first();
        QVERIFY2(
            first >= due - 1.0, qPrintable(QStringLiteral("ticked at %1 ms, due at %2").arg(first).arg(due)));
        QVERIFY2(first < due + 120.0,
            qPrintable(
                QStringLiteral("ticked at %1 ms, due at %2: the period restarted").arg(first).arg(due)));
    }

    // Ticks keep to the millisecond: none comes before its time, not even by a little.
    void ticksNeverComeEarly()
    {
        TimedTimer timed;
        timed.timer.SetInterval(100);
        timed.clock.restart();
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(timed.ticks.size() >= 6, 3000));
        // The k-th tick is due k periods after the start; a late one does not
        // move the later ones.
        for (qsizetype i = 0; i < timed.ticks.size(); ++i)
            QVERIFY2(timed.ticks[i] >= 100.0 * static_cast<double>(i + 1) - 1.0,
                qPrintable(QStringLiteral("tick %1 came at %2 ms").arg(i + 1).arg(timed.ticks[i])));
    }

    // While its owner's layout is read, the timer starts nothing; it starts
    // with its defaults (on, 1000 ms) when reading is done.
    void loadingDefersTheStart()
    {
        TTimer timer;
        timer.BeginLoading();
        timer.SetOnTimer([](TObject*) {});
        QVERIFY(!timer.Running());
        timer.Loaded();
        QVERIFY(timer.Enabled());
        QCOMPARE(timer.Interval(), 1000);
        QVERIFY(timer.Running());
    }

    // A thread without an event loop has no timers to give.
    void noTimersAvailable()
    {
        std::optional<std::string> error;
        bool enabledAfterwards = false;
        bool running = true;
        bool enablingAgainThrew = false;
        std::thread thread([&] {
            TTimer timer;
            try {
                timer.SetOnTimer([](TObject*) {});
            } catch (const std::runtime_error& failure) {
                error = failure.what();
            }
            enabledAfterwards = timer.Enabled();
            running = timer.Running();
            try {
                timer.SetEnabled(true);
            } catch (const std::runtime_error&) {
                enablingAgainThrew = true;
            }
        });
        thread.join();

        QVERIFY(error.has_value());
        QCOMPARE(QString::fromStdString(*error), QStringLiteral("No timers available"));
        QVERIFY2(enabledAfterwards, "the timer should count as on");
        QVERIFY(!running);
        QVERIFY2(!enablingAgainThrew, "enabling an enabled timer changes nothing");
    }
};

QTEST_GUILESS_MAIN(TimerTest)
#include "timer_test.moc"
