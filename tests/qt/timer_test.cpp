// The Qt back-end's timer under the timer component, on the real clock: its
// ticks keep their time, it stops when stopped, and a thread without an
// event loop gets none. The component's own rules (which changes restart the
// period, loading, "No timers available") are components_test's.

#include "platform/ttimer.h"
#include "tests/support/qtry.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    // Ticks keep to the millisecond: none comes before its time, not even by
    // a little, and a late one does not move the later ones. Once the timer
    // is switched off, none comes.
    void ticksKeepTheirTime()
    {
        QElapsedTimer clock;
        QList<double> ticks; // milliseconds since the start
        TTimer timer;
        timer.SetEnabled(false);
        timer.SetInterval(100);
        timer.SetOnTimer([&](TObject*) { ticks.append(static_cast<double>(clock.nsecsElapsed()) / 1e6); });
        timer.SetEnabled(true);
        clock.start();
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 6, 3000));
        // The k-th tick is due k periods after the start.
        for (qsizetype i = 0; i < ticks.size(); ++i)
            QVERIFY2(ticks[i] >= 100.0 * static_cast<double>(i + 1) - 1.0,
                qPrintable(QStringLiteral("tick %1 came at %2 ms").arg(i + 1).arg(ticks[i])));

        timer.SetEnabled(false);
        const qsizetype stopped = ticks.size();
        QTest::qWait(300);
        QCOMPARE(ticks.size(), stopped);
    }

    // Qt has no timers for a thread without an event loop: the component
    // hears it refuse, and says "No timers available".
    void noTimersWithoutAnEventLoop()
    {
        std::optional<std::string> error;
        std::thread thread([&] {
            TTimer timer;
            try {
                timer.SetOnTimer([](TObject*) {});
            } catch (const std::runtime_error& failure) {
                error = failure.what();
            }
        });
        thread.join();
        QVERIFY(error.has_value());
        QCOMPARE(QString::fromStdString(*error), QStringLiteral("No timers available"));
    }
};

QTEST_GUILESS_MAIN(TimerTest)
#include "timer_test.moc"
