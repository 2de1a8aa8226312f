// On a 16-bit screen the window system has no 8-bit colour channels to give
// the drawing area, and the toolkit settles for 5-6-5. The picture must still
// be the right one: the real window, real frames, real screen pixels.
//
// Run on an X server whose only visuals are 16 bits deep (see CMakeLists.txt).

#include "mainwindow/unit1.h"
#include "tests/support/qtry.h"
#include "tests/support/screen.h"
#include "tests/support/shown_form.h"
#include "tests/support/widgets.h"

#include <QOpenGLContext>
#include <QTest>

#include <memory>

namespace {

// A 5- or 6-bit channel, widened back to 8 bits for the grab and perhaps
// dithered by one step, lies within 12 levels of the intended colour.
constexpr double Tolerance = 11.5;

} // namespace

class SixteenBitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> FForm;

private slots:
    void init()
    {
        FForm = ShowNewForm();
        QVERIFY(FForm != nullptr);
    }

    void cleanup() { FForm.reset(); }

    // The context exists, with fewer colour bits than asked for.
    void settlesForFewerColourBits()
    {
        QOpenGLContext* context = AreaOf(*FForm->OpenGLControl1).Context();
        QVERIFY(context != nullptr);
        const QSurfaceFormat format = context->format();
        QCOMPARE(format.redBufferSize(), 5);
        QCOMPARE(format.greenBufferSize(), 6);
        QCOMPARE(format.blueBufferSize(), 5);
        QVERIFY(format.depthBufferSize() >= 16);
        QCOMPARE(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    }

    void facesKeepTheirColoursInSixteenBits_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("axisX");
        QTest::addColumn<float>("axisY");

        QTest::newRow("first frame, zero axis") << 0.0f << 0.0f << 0.0f;
        QTest::newRow("sixth frame") << 25.75f << 25.75f << 100.0f;
        QTest::newRow("eleventh frame") << 51.500003814697266f << 51.500003814697266f << 200.0f;
    }

    // Each face and the background in their colours, where the model puts them.
    void facesKeepTheirColoursInSixteenBits()
    {
        QFETCH(float, angle);
        QFETCH(float, axisX);
        QFETCH(float, axisY);

        const QStringList differences = TickAndCompare(*FForm, angle, axisX, axisY, Tolerance);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    }

    // The button starts the animation here too, and each tick shows a frame.
    void buttonStartsTheAnimation()
    {
        const QImage before = GrabScreen(WidgetOf(*FForm->OpenGLControl1));
        QTest::mouseClick(&WidgetOf(*FForm->Button1), Qt::LeftButton);
        PYRAMID_QTRY(QTRY_VERIFY_WITH_TIMEOUT(GrabScreen(WidgetOf(*FForm->OpenGLControl1)) != before, 3000));
        QVERIFY(FForm->Timer1->Running());
    }
};

PYRAMID_WINDOW_TEST_MAIN(SixteenBitTest)

#include "sixteen_bit_test.moc"
