// One frame's OpenGL calls, in order and bit for bit.

#include "render/pyramid_frame.h"
#include "tests/support/recording_gl.h"

#include <QTest>

#include <limits>

using RecordingGL::Call;

namespace {

// The frame as the program must draw it, written out call by call.
QStringList ExpectedFrame(float angle, float axisX, float axisY, double aspect)
{
    // The move comes before the rotation, so OpenGL turns the vertices first and the pyramid spins
    // about its own origin, 6 units away, not around the viewer. The four triangles share the apex
    // (0, 1, 0), each starting at the base corner where the last one ended, and the quad closes
    // the base at y = -1: 10 + 4 * 6 + 7 = 41 calls.
    return {
        Call("glClearColor", 0.6f, 0.98f, 0.6f, 1.0f),
        Call("glClear", 0x4100u),
        Call("glEnable", 0x0B71u),
        Call("glMatrixMode", 0x1701u),
        Call("glLoadIdentity"),
        Call("gluPerspective", 45.0, aspect, 0.1, 100.0),
        Call("glMatrixMode", 0x1700u),
        Call("glLoadIdentity"),
        Call("glTranslatef", 0.0f, 0.0f, -6.0f),
        Call("glRotatef", angle, axisX, axisY, 0.0f),
        Call("glBegin", 4u),
        Call("glColor3f", 0.52f, 0.44f, 1.0f),
        Call("glVertex3f", 1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 1.0f, -1.0f, 1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 4u),
        Call("glColor3f", 1.0f, 0.84f, 0.0f),
        Call("glVertex3f", 1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, 1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 4u),
        Call("glColor3f", 0.94f, 0.5f, 0.5f),
        Call("glVertex3f", -1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 4u),
        Call("glColor3f", 0.0f, 1.0f, 0.0f),
        Call("glVertex3f", -1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 0.0f, 1.0f, 0.0f),
        Call("glEnd"),
        Call("glBegin", 7u),
        Call("glColor3f", 1.0f, 0.51f, 0.28f),
        Call("glVertex3f", 1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, 1.0f),
        Call("glVertex3f", -1.0f, -1.0f, -1.0f),
        Call("glVertex3f", 1.0f, -1.0f, -1.0f),
        Call("glEnd"),
    };
}

} // namespace

class FrameTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test by the _data suffix and runs that test once for each row.
    void drawsTheWholeFrameInOrder_data()
    {
        // The column types must match those QFETCH asks for, and rows stream their values in this
        // order.
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("axisX");
        QTest::addColumn<float>("axisY");
        QTest::addColumn<double>("aspect");

        // The first frame turns by 0 degrees about the zero axis, as it is.
        QTest::newRow("first tick") << 0.0f << 0.0f << 0.0f << 687.0 / 491.0;
        QTest::newRow("third tick") << 10.3f << 10.3f << 40.0f << 687.0 / 491.0;
        // The angle is the float just above 51.5, so rounding it on the way would show.
        QTest::newRow("wider window")
            << 51.500003814697266f << 51.500003814697266f << 200.0f << 1000.0 / 491.0;
        // A positive width over a height of 0.0 gives infinity, which must reach gluPerspective
        // unchanged.
        QTest::newRow("zero height") << 5.15f << 5.15f << 20.0f << std::numeric_limits<double>::infinity();
        // 0.0 / 0.0 is NaN, unequal even to itself as a number; the expected calls are strings, so
        // it can still match.
        QTest::newRow("zero width and height")
            << 5.15f << 5.15f << 20.0f << std::numeric_limits<double>::quiet_NaN();
    }

    void drawsTheWholeFrameInOrder()
    {
        QFETCH(float, angle);
        QFETCH(float, axisX);
        QFETCH(float, axisY);
        QFETCH(double, aspect);

        // Without this, the second row would find the first row's calls ahead of its own.
        RecordingGL::Calls().clear();
        DrawPyramidFrame(RecordingGL::Table(), angle, axisX, axisY, aspect);

        // An empty result means the lists agree; otherwise it serves as the failure message.
        const QString difference
            = RecordingGL::FirstDifference(RecordingGL::Calls(), ExpectedFrame(angle, axisX, axisY, aspect));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_APPLESS_MAIN(FrameTest)
#include "frame_test.moc"
