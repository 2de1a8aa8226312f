// The drawing area's context cannot be set up: the control names the step
// that failed, and the application object shows it in its dialog, where OK
// goes on with the program and Cancel ends it.
//
// The window system really refuses: once because it allows no indirect
// OpenGL contexts and the GL library is told to make one, once because the
// toolkit is told to use no OpenGL integration at all. Whether a pixel format
// is good enough is checked on its own, as no window system at hand offers a
// format without colour or depth bits.

#include "platform/topenglcontrol.h"

#include <QProcess>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

class ContextFailureTest : public QObject {
    Q_OBJECT

private slots:
    void reportedByTheApplication_data();
    void reportedByTheApplication();
    void pixelFormat_data();
    void pixelFormat();
};

void ContextFailureTest::reportedByTheApplication_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expectedOutput");
    QTest::addColumn<int>("expectedStatus");

    const QString dialog = QStringLiteral("dialog: LOpenGLCreateContext wglCreateContext failed\n");
    const QString indirect = QStringLiteral("LIBGL_ALWAYS_INDIRECT");
    const QString integration = QStringLiteral("QT_XCB_GL_INTEGRATION");
    QTest::newRow("context refused, Cancel ends the program")
        << indirect << QStringLiteral("1") << QStringLiteral("cancel") << dialog + QStringLiteral("exit: 1\n")
        << 1;
    QTest::newRow("context refused, OK goes on")
        << indirect << QStringLiteral("1") << QStringLiteral("ok")
        << dialog + QStringLiteral("shown: yes\nticking: yes\nexit: 0\n") << 0;
    QTest::newRow("no OpenGL in the toolkit, Cancel ends the program")
        << integration << QStringLiteral("none") << QStringLiteral("cancel")
        << dialog + QStringLiteral("exit: 1\n") << 1;
}

void ContextFailureTest::reportedByTheApplication()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, answer);
    QFETCH(QString, expectedOutput);
    QFETCH(int, expectedStatus);

    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X display to start the program on.");
    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(variable, value);

    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(CONTEXT_FAILURE_PROBE), {answer});
    QVERIFY(probe.waitForFinished(30000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    if (variable == QStringLiteral("LIBGL_ALWAYS_INDIRECT") && !output.startsWith(QStringLiteral("dialog:")))
        QSKIP("This X server makes indirect OpenGL contexts, so it does not refuse one.");

    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(output, expectedOutput);
    QCOMPARE(probe.exitCode(), expectedStatus);
}

void ContextFailureTest::pixelFormat_data()
{
    QTest::addColumn<QSurfaceFormat>("offered");
    QTest::addColumn<bool>("matches");

    const QSurfaceFormat asked = TOpenGLControl::RequestedFormat();
    QTest::newRow("what the area asks for") << asked << true;

    QSurfaceFormat sixteenBit = asked;
    sixteenBit.setRedBufferSize(5);
    sixteenBit.setGreenBufferSize(6);
    sixteenBit.setBlueBufferSize(5);
    sixteenBit.setDepthBufferSize(32);
    QTest::newRow("16-bit colour, deeper depth buffer") << sixteenBit << true;

    QSurfaceFormat withAlpha = asked;
    withAlpha.setAlphaBufferSize(8);
    withAlpha.setStencilBufferSize(8);
    QTest::newRow("alpha and stencil bits on top") << withAlpha << true;

    QTest::newRow("sizes not told") << QSurfaceFormat() << true;

    QSurfaceFormat noDepth = asked;
    noDepth.setDepthBufferSize(0);
    QTest::newRow("no depth buffer") << noDepth << false;

    QSurfaceFormat singleBuffered = asked;
    singleBuffered.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    QTest::newRow("single-buffered") << singleBuffered << false;

    const std::pair<const char*, void (QSurfaceFormat::*)(int)> channels[] = {
        {"red", &QSurfaceFormat::setRedBufferSize},
        {"green", &QSurfaceFormat::setGreenBufferSize},
        {"blue", &QSurfaceFormat::setBlueBufferSize},
    };
    for (const auto& [channel, setBits] : channels) {
        QSurfaceFormat missing = asked;
        (missing.*setBits)(0);
        QTest::addRow("no %s bits", channel) << missing << false;
    }

    QSurfaceFormat es = asked;
    es.setRenderableType(QSurfaceFormat::OpenGLES);
    QTest::newRow("OpenGL ES only") << es << false;
}

void ContextFailureTest::pixelFormat()
{
    QFETCH(QSurfaceFormat, offered);
    QFETCH(bool, matches);
    QCOMPARE(TOpenGLControl::PixelFormatMatches(offered), matches);
}

QTEST_GUILESS_MAIN(ContextFailureTest)
#include "context_failure_test.moc"
