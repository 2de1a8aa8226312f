// The drawing area's context cannot be set up on the Qt back-end: the control
// names the step that failed, and the application object shows it in its
// dialog, where OK goes on with the program and Cancel ends it.
//
// The window system really refuses: once because it allows no indirect
// OpenGL contexts and the GL library is told to make one, once because the
// toolkit is told to use no OpenGL integration at all. Which formats are good
// enough, and the text for each step, are components_test's, as no window
// system at hand offers a format without colour or depth bits.

#include "tests/support/process.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class ContextFailureTest : public QObject {
    Q_OBJECT

private slots:
    void refusedContextIsReportedInTheDialog_data();
    void refusedContextIsReportedInTheDialog();
};

void ContextFailureTest::refusedContextIsReportedInTheDialog_data()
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

void ContextFailureTest::refusedContextIsReportedInTheDialog()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, answer);
    QFETCH(QString, expectedOutput);
    QFETCH(int, expectedStatus);

    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X display to start the program on.");
    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = UserEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(variable, value);

    RunOptions options;
    options.environment = environment;
    options.timeout = 30000;
    const ProcessResult probe = RunProcess(QStringLiteral(CONTEXT_FAILURE_PROBE), {answer}, options);
    QVERIFY2(probe.started && !probe.timedOut, qPrintable(probe.Describe()));
    const QString& output = probe.standardOutput;
    if (variable == QStringLiteral("LIBGL_ALWAYS_INDIRECT") && !output.startsWith(QStringLiteral("dialog:")))
        QSKIP("This X server makes indirect OpenGL contexts, so it does not refuse one.");

    QCOMPARE(probe.exitStatus, QProcess::NormalExit);
    // The dialog's first line is the failure itself; beneath it the user
    // reads what to do about it, then what OK and Cancel do.
    QStringList lines = output.split(QLatin1Char('\n'));
    const QStringList details = lines.filter(QRegularExpression(QStringLiteral("^details: ")));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("details: ")); });
    QCOMPARE(lines.join(QLatin1Char('\n')), expectedOutput);
    QCOMPARE(details.size(), 1);
    QVERIFY2(details.first().contains(QLatin1String("glxinfo -B")), qPrintable(details.first()));
    QVERIFY2(details.first().endsWith(QLatin1String(
                 "\\n\\nPress OK to ignore the error and go on, or Cancel to end the program.")),
        qPrintable(details.first()));
    QCOMPARE(probe.exitCode, expectedStatus);
}

QTEST_GUILESS_MAIN(ContextFailureTest)
#include "context_failure_test.moc"
