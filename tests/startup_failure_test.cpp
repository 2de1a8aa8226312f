// The real program, started where something it needs is missing: the OpenGL
// or GLU library, or a display. Each time it must say so in one line on
// standard error and end with exit status 1, without a window and without
// aborting.

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <unistd.h>

namespace {

struct Outcome {
    QProcess::ExitStatus status;
    int exitCode;
    QString standardError;
    QString standardOutput;
};

Outcome Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus(), process.exitCode(), QString::fromUtf8(process.readAllStandardError()),
        QString::fromUtf8(process.readAllStandardOutput())};
}

// The environment the program gets: this one (with its display), a private
// runtime directory, and the toolkit left to pick its own window system.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& runtimeDirectory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    return environment;
}

// The file the dynamic loader opens for a library name, found by loading it
// here and asking where one of its functions lives.
QString LibraryFile(const char* name, const char* function)
{
    QLibrary library(QString::fromLatin1(name));
    if (!library.load())
        return {};
    Dl_info info {};
    auto* const address = reinterpret_cast<void*>(library.resolve(function));
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

// An X display name that no server on this machine answers.
QString UnusedDisplay()
{
    for (int number = 9731;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

constexpr int MountFailed = 97;

// Marks a variable that is not in the environment at all.
const QString Unset = QStringLiteral("<unset>");

} // namespace

class StartupFailureTest : public QObject {
    Q_OBJECT

private slots:
    void missingLibrary_data();
    void missingLibrary();
    void noDisplay_data();
    void noDisplay();
    void commandLine_data();
    void commandLine();
};

void StartupFailureTest::missingLibrary_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<bool>("reachableDisplay");
    QTest::addColumn<QString>("message");

    // With a display no server answers, a program that touched the window
    // system before loading its libraries would complain about the display.
    const QString openGL = QStringLiteral("Could not load OpenGL from libGL.so.1");
    const QString glu = QStringLiteral("Could not load library: libGLU.so.1");
    QTest::newRow("OpenGL, with a display")
        << QByteArray("libGL.so.1") << QByteArray("glClear") << true << openGL;
    QTest::newRow("OpenGL, display unreachable")
        << QByteArray("libGL.so.1") << QByteArray("glClear") << false << openGL;
    QTest::newRow("GLU, with a display")
        << QByteArray("libGLU.so.1") << QByteArray("gluPerspective") << true << glu;
    QTest::newRow("GLU, display unreachable")
        << QByteArray("libGLU.so.1") << QByteArray("gluPerspective") << false << glu;
}

void StartupFailureTest::missingLibrary()
{
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, function);
    QFETCH(bool, reachableDisplay);
    QFETCH(QString, message);

    if (geteuid() != 0)
        QSKIP("Hiding a system library takes a private mount namespace, which needs root.");
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        QSKIP("Hiding a system library takes unshare(1), which is not installed.");
    const QString file = LibraryFile(library.constData(), function.constData());
    QVERIFY2(!file.isEmpty(), "the library is not installed, so there is nothing to hide");
    if (reachableDisplay && qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X display to start the program on.");

    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = ProgramEnvironment(runtimeDirectory);
    if (!reachableDisplay)
        environment.insert(QStringLiteral("DISPLAY"), UnusedDisplay());

    // In a mount namespace of its own the library's file is replaced by an
    // empty one, for the program alone.
    const Outcome outcome = Run(QStringLiteral("unshare"),
        {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
            QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount --bind /dev/null \"$1\" || exit %1; exec \"$2\"").arg(MountFailed),
            QStringLiteral("sh"), file, QStringLiteral(PYRAMID_EXECUTABLE)},
        environment);
    if (outcome.status == QProcess::NormalExit && outcome.exitCode == MountFailed)
        QSKIP(qPrintable(QStringLiteral("Could not hide %1 in a private mount namespace: %2")
                             .arg(file, outcome.standardError.trimmed())));
    if (outcome.status == QProcess::NormalExit && outcome.exitCode == 1
        && outcome.standardError.startsWith(QStringLiteral("unshare:")))
        QSKIP(qPrintable(
            QStringLiteral("No private mount namespace here: ") + outcome.standardError.trimmed()));

    QCOMPARE(outcome.status, QProcess::NormalExit);
    QCOMPARE(outcome.standardError, message + QLatin1Char('\n'));
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.standardOutput, QString());
}

void StartupFailureTest::noDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("message");

    const QString unused = UnusedDisplay();
    QTest::newRow("neither set") << Unset << Unset
                                 << QStringLiteral("Could not open a display: neither DISPLAY nor "
                                                   "WAYLAND_DISPLAY is set");
    QTest::newRow("set but empty") << QStringLiteral("") << QStringLiteral("")
                                   << QStringLiteral("Could not open a display: neither DISPLAY nor "
                                                     "WAYLAND_DISPLAY is set");
    QTest::newRow("X display without a server")
        << unused << Unset << QStringLiteral("Could not open the display ") + unused;
    QTest::newRow("Wayland display without a compositor")
        << Unset << QStringLiteral("pyramid-test-no-such-compositor")
        << QStringLiteral("Could not open the display pyramid-test-no-such-compositor");
    QTest::newRow("both, neither answering")
        << unused << QStringLiteral("pyramid-test-no-such-compositor")
        << QStringLiteral("Could not open the display %1 or pyramid-test-no-such-compositor").arg(unused);
}

void StartupFailureTest::noDisplay()
{
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, message);

    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = ProgramEnvironment(runtimeDirectory);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display != Unset)
        environment.insert(QStringLiteral("DISPLAY"), display);
    if (waylandDisplay != Unset)
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    // Where core dumps are on, an abort would leave one in the working
    // directory; the program must not get that far.
    QTemporaryDir workingDirectory;

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory.path());
    process.start(QStringLiteral(PYRAMID_EXECUTABLE), {});
    QVERIFY(process.waitForFinished(20000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), message + QLatin1Char('\n'));
    QCOMPARE(QDir(workingDirectory.path()).entryList(QDir::Files), QStringList());
}

void StartupFailureTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expectedStart"); // of standard output

    const QString usage = QStringLiteral("Usage: pyramid [--help | --version]\n");
    const QString version = QStringLiteral("pyramid " PYRAMID_VERSION "\n");
    QTest::newRow("--help") << QStringList {QStringLiteral("--help")} << usage;
    QTest::newRow("-h") << QStringList {QStringLiteral("-h")} << usage;
    QTest::newRow("--version") << QStringList {QStringLiteral("--version")} << version;
    QTest::newRow("among arguments a launcher passes")
        << QStringList {QStringLiteral("%U"), QStringLiteral("--version"), QStringLiteral("file.txt")}
        << version;
    QTest::newRow("help wins over version")
        << QStringList {QStringLiteral("--version"), QStringLiteral("--help")} << usage;
    QTest::newRow("with a toolkit option") << QStringList {QStringLiteral("-platform"), QStringLiteral("xcb"),
        QStringLiteral("--version")} << version;
}

// --help and --version are answered on standard output with status 0 before
// anything is loaded: no display is needed, and neither the OpenGL libraries
// nor a window-system plugin are opened.
void StartupFailureTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expectedStart);

    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = ProgramEnvironment(runtimeDirectory);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The dynamic loader writes down every library it opens.
    const QString loaderLog = runtimeDirectory.filePath(QStringLiteral("loader"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), loaderLog);

    const Outcome outcome = Run(QStringLiteral(PYRAMID_EXECUTABLE), arguments, environment);
    QCOMPARE(outcome.status, QProcess::NormalExit);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.standardError, QString());
    QVERIFY2(outcome.standardOutput.startsWith(expectedStart), qPrintable(outcome.standardOutput));
    if (expectedStart.startsWith(QLatin1String("Usage")))
        QVERIFY(outcome.standardOutput.contains(QLatin1String("--version")));
    else
        QCOMPARE(outcome.standardOutput, expectedStart);

    QString opened;
    for (const QFileInfo& file : QDir(runtimeDirectory.path()).entryInfoList({QStringLiteral("loader.*")})) {
        QFile log(file.filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        opened += QString::fromLocal8Bit(log.readAll());
    }
    QVERIFY2(opened.contains(QLatin1String("libQt6Core")), "the loader's log is not as expected");
    for (const char* library : {"libGL.so", "libGLU.so", "libqxcb", "libqwayland"})
        QVERIFY2(!opened.contains(QLatin1String(library)), library);
}

QTEST_GUILESS_MAIN(StartupFailureTest)
#include "startup_failure_test.moc"
