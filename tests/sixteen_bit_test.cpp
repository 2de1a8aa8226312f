// On a 16-bit screen the window system has no 8-bit colour channels to give
// the drawing area, and the toolkit settles for 5-6-5. The picture must still
// be the right one: the real window, real frames, real screen pixels.
//
// Run on an X server whose only visuals are 16 bits deep (see CMakeLists.txt).

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"
#include "tests/support/dialog_answerer.h"
#include "tests/support/picture.h"
#include "tests/support/pyramid_model.h"
#include "tests/support/screen.h"
#include "tests/support/widgets.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace {

// A 5- or 6-bit channel, widened back to 8 bits for the grab and perhaps
// dithered by one step, lies within 12 levels of the intended colour.
constexpr double Tolerance = 11.5;

} // namespace

class SixteenBitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // An error raised while the window is made would wait in its dialog.
        {
            DialogAnswerer answerer(QMessageBox::Ok);
            Application->CreateForm(Form1);
            QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('\n'))));
        }
        QVERIFY(Form1 != nullptr);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(&WidgetOf(*Form1)));
        QTRY_VERIFY(AreaOf(*Form1->OpenGLControl1).Surface()->isExposed());
    }

    // The context exists, with fewer colour bits than asked for.
    void settlesForFewerColourBits()
    {
        QOpenGLContext* context = AreaOf(*Form1->OpenGLControl1).Context();
        QVERIFY(context != nullptr);
        const QSurfaceFormat format = context->format();
        QCOMPARE(format.redBufferSize(), 5);
        QCOMPARE(format.greenBufferSize(), 6);
        QCOMPARE(format.blueBufferSize(), 5);
        QVERIFY(format.depthBufferSize() >= 16);
        QCOMPARE(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    }

    void picture_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("axisX");
        QTest::addColumn<float>("axisY");

        QTest::newRow("first frame, zero axis") << 0.0f << 0.0f << 0.0f;
        QTest::newRow("sixth frame") << 25.75f << 25.75f << 100.0f;
        QTest::newRow("eleventh frame") << 51.500003814697266f << 51.500003814697266f << 200.0f;
    }

    // Each face and the background in their colours, where the model puts them.
    void picture()
    {
        QFETCH(float, angle);
        QFETCH(float, axisX);
        QFETCH(float, axisY);

        Form1->Angle = angle;
        Form1->AxisX = axisX;
        Form1->AxisY = axisY;
        Form1->Timer1Timer(Form1->Timer1);

        const auto faces = PyramidModel::Project(angle, axisX, axisY, 687.0 / 491.0, QSize(558, 466));
        const QStringList differences = WaitForPicture(WidgetOf(*Form1->OpenGLControl1), faces, Tolerance);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    }

    // The button starts the animation here too, and each tick shows a frame.
    void animates()
    {
        const QImage before = GrabScreen(WidgetOf(*Form1->OpenGLControl1));
        QTest::mouseClick(&WidgetOf(*Form1->Button1), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(GrabScreen(WidgetOf(*Form1->OpenGLControl1)) != before, 3000);
        QVERIFY(Form1->Timer1->Running());
    }
};

int main(int argc, char** argv)
{
    LoadGLBinding();
    TApplication application(argc, argv);
    SixteenBitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sixteen_bit_test.moc"
