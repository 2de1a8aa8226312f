// Where the window's frame goes on a screen: at its designed place when it
// fits, otherwise moved, never resized, so that as much as possible is in
// view, its top-left corner first.

#include "platform/placement.h"

#include <QTest>

// Checks PlaceFrame against a table of frames and available areas, comparing only the resulting
// top-left corner. Qt Test calls the _data slot first, then runs the test slot of the same name
// once for each row. The two metatype declarations let the project's own structs travel through
// the table's columns.
Q_DECLARE_METATYPE(TBounds)
Q_DECLARE_METATYPE(TPoint)

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void frameIsMovedIntoTheAvailableArea_data()
    {
        // Each row streams its values in this column order, and QFETCH finds them by these names
        // and types.
        QTest::addColumn<TBounds>("frame");
        QTest::addColumn<TBounds>("available");
        QTest::addColumn<TPoint>("expected");

        // The designed window, framed by a window manager as openbox does
        // (1 pixel each side, a 20-pixel title bar above, 5 below).
        const TBounds designed {257, 145, 687, 491};
        // The border widens the designed bounds: 257 - 1 = 256, 145 - 20 = 125, 687 + 2 = 689, 491
        // + 20 + 5 = 516.
        const TBounds framed {256, 125, 689, 516};

        QTest::newRow("fits, stays") << designed << TBounds {0, 0, 1280, 1024} << TPoint {257, 145};
        QTest::newRow("framed, fits, stays") << framed << TBounds {0, 0, 1024, 768} << TPoint {256, 125};
        // An exact fit counts as fitting: 257 + 687 = 944 and 145 + 491 = 636.
        QTest::newRow("touching the right and bottom edges")
            << designed << TBounds {0, 0, 944, 636} << TPoint {257, 145};
        // Moved back just far enough: 800 - 689 = 111 and 600 - 516 = 84.
        QTest::newRow("fits the screen, not at its place")
            << framed << TBounds {0, 0, 800, 600} << TPoint {111, 84};
        QTest::newRow("screen smaller than the window")
            << designed << TBounds {0, 0, 640, 480} << TPoint {0, 0};
        QTest::newRow("framed, screen smaller") << framed << TBounds {0, 0, 640, 480} << TPoint {0, 0};
        QTest::newRow("a panel at the top") << designed << TBounds {0, 40, 640, 440} << TPoint {0, 40};
        // Each axis is settled by itself, so the top stays at 145.
        QTest::newRow("too wide only") << designed << TBounds {0, 0, 600, 1024} << TPoint {0, 145};
        QTest::newRow("too tall only") << designed << TBounds {0, 0, 1280, 400} << TPoint {257, 0};
        QTest::newRow("second screen, fits")
            << TBounds {1500, 100, 687, 491} << TBounds {1280, 0, 1024, 768} << TPoint {1500, 100};
        // The area's right edge is 1280 + 1024 = 2304, and 2304 - 687 = 1617.
        QTest::newRow("second screen, past its right edge")
            << TBounds {2000, 100, 687, 491} << TBounds {1280, 0, 1024, 768} << TPoint {1617, 100};
        QTest::newRow("left of and above the area")
            << TBounds {-300, -50, 687, 491} << TBounds {0, 30, 1280, 994} << TPoint {0, 30};
        QTest::newRow("screen left of the primary one")
            << TBounds {-900, 145, 687, 491} << TBounds {-1024, 0, 1024, 768} << TPoint {-900, 145};
        // An empty area must not pull the frame to 0,0.
        QTest::newRow("no area known: stays") << designed << TBounds {} << TPoint {257, 145};
    }

    void frameIsMovedIntoTheAvailableArea()
    {
        QFETCH(TBounds, frame);
        QFETCH(TBounds, available);
        QFETCH(TPoint, expected);
        const TPoint placed = PlaceFrame(frame, available);
        QVERIFY2(placed == expected,
            qPrintable(QStringLiteral("placed at %1,%2, expected %3,%4")
                           .arg(placed.X)
                           .arg(placed.Y)
                           .arg(expected.X)
                           .arg(expected.Y)));
    }
};

QTEST_APPLESS_MAIN(PlacementTest)
#include "placement_test.moc"
