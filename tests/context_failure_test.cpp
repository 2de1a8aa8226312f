// The drawing area's context cannot be set up: the control names the step
// that failed, and the application object shows it in its dialog, where OK
// goes on with the program and Cancel ends it.
//
// The window system really refuses: once because it allows no indirect
// OpenGL contexts and the GL library is told to make one, once because the
// toolkit is told to use no OpenGL integration at all. Whether a pixel format
// is good enough is checked on its own, as no window system at hand offers a
// format without colour or depth bits.

#include "platform/pixel_format.h"
#include "tests/support/process.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

// Runs a probe program under environment settings that make context creation fail, and compares
// its output and exit code with a table. The judgement of pixel formats and the texts for failed
// steps are checked by direct calls, with no window. Qt Test calls each function ending in _data
// first to fill a table, then runs its namesake once per row, which fetches its values by column
// name. The names and types given to addColumn and QFETCH must therefore agree.
class ContextFailureTest : public QObject {
    Q_OBJECT

private slots:
    void reportedByTheApplication_data();
    void reportedByTheApplication();
    void pixelFormat_data();
    void pixelFormat();
    void failureTexts_data();
    void failureTexts();
};

void ContextFailureTest::reportedByTheApplication_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expectedOutput");
    QTest::addColumn<int>("expectedStatus");

    // Both ways of refusing must end in this same text, the one failureTexts expects for
    // TContextStep::CreateContext.
    const QString dialog = QStringLiteral("dialog: LOpenGLCreateContext wglCreateContext failed\n");
    const QString indirect = QStringLiteral("LIBGL_ALWAYS_INDIRECT");
    const QString integration = QStringLiteral("QT_XCB_GL_INTEGRATION");
    QTest::newRow("context refused, Cancel ends the program")
        << indirect << QStringLiteral("1") << QStringLiteral("cancel") << dialog + QStringLiteral("exit: 1\n")
        << 1;
    // After OK the probe must still print that the window is shown and ticking, and end with 0;
    // after Cancel the exit line follows the dialog at once.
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
    // Starts from a copy of the test's own environment, so that the probe inherits DISPLAY. The
    // row's variable goes in last and replaces any inherited value.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(variable, value);

    RunOptions options;
    options.environment = environment;
    options.timeout = 30000;
    const ProcessResult probe = RunProcess(QStringLiteral(CONTEXT_FAILURE_PROBE), {answer}, options);
    // Checked before the output is looked at: a probe that never started or hung may have printed
    // no dialog either, and the check below would then skip the row instead of failing it.
    QVERIFY2(probe.started && !probe.timedOut, qPrintable(probe.Describe()));
    const QString& output = probe.standardOutput;
    // Only the indirect rows may be skipped; without a dialog, the row for the toolkit integration
    // fails at the comparison of the output.
    if (variable == QStringLiteral("LIBGL_ALWAYS_INDIRECT") && !output.startsWith(QStringLiteral("dialog:")))
        QSKIP("This X server makes indirect OpenGL contexts, so it does not refuse one.");

    QCOMPARE(probe.exitStatus, QProcess::NormalExit);
    // The dialog's first line is the failure itself; beneath it the user
    // reads what to do about it, then what OK and Cancel do.
    QStringList lines = output.split(QLatin1Char('\n'));
    // The details line is taken out so that the rest can be compared exactly. Output ending in a
    // line break splits into a last empty string, so joining restores that break: "dialog: a,
    // details: b, exit: 1", each on its line, becomes "dialog: a, exit: 1", still with its final
    // break.
    const QStringList details = lines.filter(QRegularExpression(QStringLiteral("^details: ")));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("details: ")); });
    QCOMPARE(lines.join(QLatin1Char('\n')), expectedOutput);
    // Must come before the calls of first(), which need a list that is not empty.
    QCOMPARE(details.size(), 1);
    QVERIFY2(details.first().contains(QLatin1String("glxinfo -B")), qPrintable(details.first()));
    // The doubled backslashes match a backslash and an n as printed characters: the probe keeps
    // the details on one line, which the filtering by line relies on.
    QVERIFY2(details.first().endsWith(QLatin1String(
                 "\\n\\nPress OK to ignore the error and go on, or Cancel to end the program.")),
        qPrintable(details.first()));
    // The exit line above is only text the probe printed; this is the code the process really
    // returned, meaningful only after the normal exit checked earlier.
    QCOMPARE(probe.exitCode, expectedStatus);
}

void ContextFailureTest::pixelFormat_data()
{
    QTest::addColumn<TPixelFormat>("offered");
    QTest::addColumn<bool>("goodEnough");

    // Each row changes a copy of the requested format only in what its name says, so a failing row
    // points at the property that was misjudged.
    const TPixelFormat asked = RequestedPixelFormat();
    QTest::newRow("what the area asks for") << asked << true;

    TPixelFormat sixteenBit = asked;
    sixteenBit.ColourBits = 16;
    sixteenBit.RedBits = 5;
    sixteenBit.GreenBits = 6;
    sixteenBit.BlueBits = 5;
    sixteenBit.DepthBits = 32;
    QTest::newRow("16-bit colour, deeper depth buffer") << sixteenBit << true;

    TPixelFormat withMore = asked;
    withMore.AlphaBits = 8;
    withMore.StencilBits = 8;
    withMore.AccumBits = 64;
    QTest::newRow("alpha, stencil and accumulation bits on top") << withMore << true;

    // Here -1 means that a size was not reported, and must pass, whereas a reported 0 for depth or
    // colour must fail in the rows below.
    TPixelFormat untold = asked;
    untold.ColourBits = untold.RedBits = untold.GreenBits = untold.BlueBits = -1;
    untold.AlphaBits = untold.DepthBits = untold.StencilBits = untold.AccumBits = -1;
    QTest::newRow("sizes not told") << untold << true;

    TPixelFormat noDepth = asked;
    noDepth.DepthBits = 0;
    QTest::newRow("no depth buffer") << noDepth << false;

    TPixelFormat noColour = asked;
    noColour.ColourBits = 0;
    QTest::newRow("no colour bits") << noColour << false;

    // ColourBits keeps its requested value in these rows, so the one channel at 0 has to be enough
    // for a refusal.
    const std::pair<const char*, int TPixelFormat::*> channels[] = {
        {"red", &TPixelFormat::RedBits},
        {"green", &TPixelFormat::GreenBits},
        {"blue", &TPixelFormat::BlueBits},
    };
    for (const auto& [channel, bits] : channels) {
        TPixelFormat missing = asked;
        missing.*bits = 0;
        QTest::addRow("no %s bits", channel) << missing << false;
    }

    const std::pair<const char*, bool TPixelFormat::*> flags[] = {
        {"not for a window", &TPixelFormat::DrawToWindow},
        {"no OpenGL", &TPixelFormat::OpenGL},
        {"single-buffered", &TPixelFormat::DoubleBuffer},
        {"colour-indexed", &TPixelFormat::RGBA},
    };
    for (const auto& [name, flag] : flags) {
        TPixelFormat lacking = asked;
        lacking.*flag = false;
        QTest::newRow(name) << lacking << false;
    }
}

void ContextFailureTest::pixelFormat()
{
    QFETCH(TPixelFormat, offered);
    QFETCH(bool, goodEnough);
    QCOMPARE(PixelFormatGoodEnough(offered), goodEnough);
}

// The texts a failed step raises.
void ContextFailureTest::failureTexts_data()
{
    QTest::addColumn<TContextStep>("step");
    QTest::addColumn<QString>("text");
    QTest::newRow("GetDC") << TContextStep::GetDC << QStringLiteral("LOpenGLCreateContext GetDC failed");
    QTest::newRow("ChoosePixelFormat")
        << TContextStep::ChoosePixelFormat << QStringLiteral("LOpenGLCreateContext ChoosePixelFormat failed");
    QTest::newRow("SetPixelFormat") << TContextStep::SetPixelFormat
                                    << QStringLiteral("LOpenGLCreateContext SetPixelFormat failed");
    // The one text whose function name differs from its enumerator: CreateContext is reported as
    // wglCreateContext.
    QTest::newRow("CreateContext") << TContextStep::CreateContext
                                   << QStringLiteral("LOpenGLCreateContext wglCreateContext failed");
}

void ContextFailureTest::failureTexts()
{
    QFETCH(TContextStep, step);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ContextFailureText(step)), text);
}

// Without a GUI application object this process needs no display itself, so the format and text
// checks run even where the probe's rows are skipped.
QTEST_GUILESS_MAIN(ContextFailureTest)
#include "context_failure_test.moc"
