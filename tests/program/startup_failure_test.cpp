// The real program, started where something it needs is missing: the OpenGL
// or GLU library, or a display. Each time it must say so in one line on
// standard error and end with exit status 1, without a window and without
// aborting. And the line made from what Qt says, as versions of Qt word it.

#include "platform/qt/qt_startup.h"
#include "tests/support/process.h"
#include "tests/support/qt_plugins.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <unistd.h>

namespace {

ProcessResult Run(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    RunOptions options;
    options.environment = environment;
    return RunProcess(program, arguments, options);
}

// The environment the program gets: this one (with its display), a private
// runtime directory, and the toolkit left to pick its own window system.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& runtimeDirectory)
{
    QProcessEnvironment environment = UserEnvironment();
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

// Sets or removes name in environment.
void Put(QProcessEnvironment& environment, const QString& name, const QString& value)
{
    if (value == Unset)
        environment.remove(name);
    else
        environment.insert(name, value);
}

// What the dynamic loader says of a library file that is empty (as a file
// hidden under /dev/null is), in the language environment gives the
// program: the same call, in a process of its own, in that environment.
QString EmptyLibraryReason(const QProcessEnvironment& environment)
{
    RunOptions options;
    options.environment = environment;
    const ProcessResult said = RunProcess(QStringLiteral(PYRAMID_LOADER_REASON), {}, options);
    const QString prefix = QStringLiteral("/dev/null: ");
    const QString line = said.standardOutput.trimmed();
    return said.ExitedWith(0) && line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

// A German locale of the test's own, which no system need have installed:
// compiled by localedef into folder from the system's locale sources
// (Debian's locales), and found there by the programs started in German
// (LOCPATH). Whether it was made.
bool MakeGermanLocale(const QString& folder)
{
    RunOptions options;
    options.environment = ToolEnvironment();
    options.mergeChannels = true;
    options.timeout = 60000;
    const QString locale = folder + QStringLiteral("/de_DE.UTF-8");
    const ProcessResult made = RunProcess(QStringLiteral("localedef"),
        {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
            QStringLiteral("UTF-8"), locale},
        options);
    return made.started && QFileInfo::exists(locale + QStringLiteral("/LC_MESSAGES"));
}

// environment in German, with the locale in folder (MakeGermanLocale()).
// (LANGUAGE, which would choose another language, goes.)
void InGerman(QProcessEnvironment& environment, const QString& folder)
{
    environment.insert(QStringLiteral("LOCPATH"), folder);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
}

// Standard error that is exactly line and its newline.
QRegularExpression Exactly(const QString& line)
{
    return QRegularExpression(
        QStringLiteral("\\A") + QRegularExpression::escape(line) + QStringLiteral("\n\\z"));
}

// Standard error that is one line matching pattern.
QRegularExpression OneLine(const QString& pattern)
{
    return QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\n\\z"));
}

void VerifyMatches(const QString& standardError, const QRegularExpression& expected)
{
    QVERIFY2(expected.match(standardError).hasMatch(),
        qPrintable(QStringLiteral("standard error was \"%1\", expected to match %2")
                       .arg(standardError, expected.pattern())));
}

// An X server of its own that admits only clients with its cookie.
class GuardedServer {
public:
    explicit GuardedServer(const QString& directory)
        : FAuthority(directory + QStringLiteral("/server-authority"))
    {
        // The display number is not known before the server picks it, so
        // the cookie is written for any display on this host.
        RunProcess(QStringLiteral("xauth"),
            {QStringLiteral("-q"), QStringLiteral("-f"), FAuthority, QStringLiteral("add"),
                QStringLiteral(":0"), QStringLiteral("."), RandomCookie()});
        FServer.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"), FAuthority,
                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("640x480x24")});
        if (FServer.waitForStarted() && FServer.waitForReadyRead(10000))
            FDisplay = QStringLiteral(":") + QString::fromLatin1(FServer.readLine().trimmed());
    }
    QString Display() const { return FDisplay; }

    static QString RandomCookie()
    {
        QString cookie;
        for (int i = 0; i < 16; ++i)
            cookie += QStringLiteral("%1").arg(
                QRandomGenerator::global()->bounded(256), 2, 16, QLatin1Char('0'));
        return cookie;
    }

private:
    QString FAuthority;
    ChildProcess FServer;
    QString FDisplay;
};

} // namespace

class StartupFailureTest : public QObject {
    Q_OBJECT

private slots:
    void missingFileIsSaidInOneLine_data();
    void missingFileIsSaidInOneLine();
    void loaderReasonIsPassedOnWhole_data();
    void loaderReasonIsPassedOnWhole();
    void missingDisplayIsSaidInOneLine_data();
    void missingDisplayIsSaidInOneLine();
    void refusedDisplayIsSaidWithTheServersReason_data();
    void refusedDisplayIsSaidWithTheServersReason();
    void pluginMessagesPassedOn();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();

private:
    QTemporaryDir FLocales; // the German locale (MakeGermanLocale())
};

void StartupFailureTest::missingFileIsSaidInOneLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM
    QTest::addColumn<bool>("reachableDisplay");
    QTest::addColumn<bool>("german"); // or the user's language, as this test has it
    QTest::addColumn<QRegularExpression>("message");

    // With a display no server answers, a program that touched the window
    // system before loading its libraries would complain about the display.
    const QString openGL = LibraryFile("libGL.so.1", "glClear");
    const QRegularExpression noOpenGL = Exactly(QStringLiteral("Could not load OpenGL from libGL.so.1"));
    const QString glu = LibraryFile("libGLU.so.1", "gluPerspective");
    const QRegularExpression noGlu = Exactly(QStringLiteral("Could not load library: libGLU.so.1"));
    QTest::newRow("OpenGL, with a display") << openGL << Unset << true << false << noOpenGL;
    QTest::newRow("OpenGL, display unreachable") << openGL << Unset << false << false << noOpenGL;
    QTest::newRow("GLU, with a display") << glu << Unset << true << false << noGlu;
    QTest::newRow("GLU, display unreachable") << glu << Unset << false << false << noGlu;

    // A platform plugin that is not there, or that the dynamic loader
    // refuses, is named with the package to install, however well the
    // display answers.
    QTest::newRow("X11 plugin broken")
        << PlatformPluginFile(QStringLiteral("xcb")) << Unset << true << false
        << Exactly(QStringLiteral("The Qt platform plugin \"xcb\" is missing or broken: install libqt6gui6"));
    // The loader's reason is the loader's own, in the user's language: as
    // this test's environment gives it, and in German.
    QVERIFY2(MakeGermanLocale(FLocales.path()),
        "localedef made no German locale (the locale sources come with the package locales)");
    QProcessEnvironment inGerman = UserEnvironment();
    InGerman(inGerman, FLocales.path());
    QProcessEnvironment inEnglish = UserEnvironment();
    inEnglish.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const QString german = EmptyLibraryReason(inGerman);
    const QString english = EmptyLibraryReason(inEnglish);
    QVERIFY2(!english.isEmpty(), "the loader says nothing of an empty library file");
    QVERIFY2(german != english,
        qPrintable(QStringLiteral("the loader's \"%1\" is not translated (the translations come with the "
                                  "package libc-l10n)")
                       .arg(english)));
    const QString icccm = LibraryFile("libxcb-icccm.so.4", "xcb_icccm_set_wm_name");
    const auto icccmBroken = [](const QString& reason) {
        return OneLine(QStringLiteral("The Qt platform plugin \"xcb\" could not be loaded "
                                      "\\(\\S*libxcb-icccm[.]so[.]4: %1\\); reinstall libqt6gui6 and the "
                                      "libraries it needs")
                           .arg(QRegularExpression::escape(reason)));
    };
    QTest::newRow("X11 plugin's library broken")
        << icccm << Unset << true << false << icccmBroken(EmptyLibraryReason(UserEnvironment()));
    QTest::newRow("X11 plugin's library broken, in German")
        << icccm << Unset << true << true << icccmBroken(german);
    QTest::newRow("Wayland plugin missing")
        << PlatformPluginFile(QStringLiteral("wayland")) << QStringLiteral("wayland") << true << false
        << Exactly(QStringLiteral(
               "The Qt platform plugin \"wayland\" is missing or broken: install qt6-wayland"));
}

// A file the program needs is replaced by an empty one, in a mount namespace
// of the program's own.
void StartupFailureTest::missingFileIsSaidInOneLine()
{
    QFETCH(QString, file);
    QFETCH(QString, platform);
    QFETCH(bool, reachableDisplay);
    QFETCH(bool, german);
    QFETCH(QRegularExpression, message);

    if (geteuid() != 0)
        QSKIP("Hiding a system file takes a private mount namespace, which needs root.");
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        QSKIP("Hiding a system file takes unshare(1), which is not installed.");
    QVERIFY2(
        !file.isEmpty() && QFileInfo::exists(file), "the file is not installed, so there is nothing to hide");
    if (reachableDisplay && qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X display to start the program on.");

    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = ProgramEnvironment(runtimeDirectory);
    Put(environment, QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (german)
        InGerman(environment, FLocales.path());
    if (!reachableDisplay)
        environment.insert(QStringLiteral("DISPLAY"), UnusedDisplay());

    const ProcessResult outcome = Run(QStringLiteral("unshare"),
        {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
            QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount --bind /dev/null \"$1\" || exit %1; exec \"$2\"").arg(MountFailed),
            QStringLiteral("sh"), file, QStringLiteral(PYRAMID_EXECUTABLE)},
        environment);
    if (outcome.exitStatus == QProcess::NormalExit && outcome.exitCode == MountFailed)
        QSKIP(qPrintable(QStringLiteral("Could not hide %1 in a private mount namespace: %2")
                             .arg(file, outcome.standardError.trimmed())));
    if (outcome.exitStatus == QProcess::NormalExit && outcome.exitCode == 1
        && outcome.standardError.startsWith(QStringLiteral("unshare:")))
        QSKIP(qPrintable(
            QStringLiteral("No private mount namespace here: ") + outcome.standardError.trimmed()));

    QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
    VerifyMatches(outcome.standardError, message);
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.standardOutput, QString());
}

void StartupFailureTest::loaderReasonIsPassedOnWhole_data()
{
    QTest::addColumn<QString>("told"); // what the loader says after the plugin's path
    QTest::addColumn<QString>("reason");
    const QString tooShort = QStringLiteral("/lib/x86_64-linux-gnu/libxcb-icccm.so.4: file too short");
    const QString version = QStringLiteral(
        "/lib/x86_64-linux-gnu/libQt6Gui.so.6: version `Qt_6_PRIVATE_API' not found (required by "
        "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so)");
    QTest::newRow("in brackets") << QStringLiteral("(%1)").arg(tooShort) << tooShort;
    QTest::newRow("bare") << tooShort << tooShort;
    QTest::newRow("with brackets of its own, in brackets") << QStringLiteral("(%1)").arg(version) << version;
    QTest::newRow("with brackets of its own, bare") << version << version;
}

// The dynamic loader's reason for refusing a platform plugin, which Qt's
// library loader gives with brackets round it or without, is passed on
// whole.
void StartupFailureTest::loaderReasonIsPassedOnWhole()
{
    QFETCH(QString, told);
    QFETCH(QString, reason);

    const QString plugin = QStringLiteral("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so");
    TQtStartupLog log;
    log.Messages = {
        {QtDebugMsg, "qt.core.library",
            QStringLiteral("\"%1\" cannot load: Cannot load library %1: %2").arg(plugin, told).toStdString()},
        {QtWarningMsg, "qt.qpa.plugin",
            R"(Could not load the Qt platform plugin "xcb" in "" even though it was found.)"},
        {QtFatalMsg, "default",
            "This application failed to start because no Qt platform plugin could be initialized."}};
    QCOMPARE(QString::fromStdString(QtStartupFailureLine(log)),
        QStringLiteral(
            "The Qt platform plugin \"xcb\" could not be loaded (%1); reinstall libqt6gui6 and the "
            "libraries it needs")
            .arg(reason));
}

void StartupFailureTest::missingDisplayIsSaidInOneLine_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM
    QTest::addColumn<QRegularExpression>("message");

    const QString unused = UnusedDisplay();
    const QString noCompositor = QStringLiteral("pyramid-test-no-such-compositor");
    const QRegularExpression neither
        = Exactly(QStringLiteral("Could not open a display: neither DISPLAY nor WAYLAND_DISPLAY is set"));
    QTest::newRow("neither set") << Unset << Unset << Unset << neither;
    QTest::newRow("set but empty") << QString() << QString() << Unset << neither;
    QTest::newRow("X display without a server")
        << unused << Unset << Unset << Exactly(QStringLiteral("Could not open the display ") + unused);
    QTest::newRow("Wayland display without a compositor")
        << Unset << noCompositor << Unset
        << Exactly(QStringLiteral("Could not open the display ") + noCompositor);
    QTest::newRow("both, neither answering")
        << unused << noCompositor << Unset
        << Exactly(QStringLiteral("Could not open the display %1 or %2").arg(unused, noCompositor));

    // The platform chosen by name: the display that failed is the one that
    // platform uses, whatever else is set.
    const QString reachable = qEnvironmentVariable("DISPLAY", unused);
    QTest::newRow("Wayland asked for, no compositor")
        << reachable << noCompositor << QStringLiteral("wayland")
        << Exactly(QStringLiteral("Could not open the display ") + noCompositor);
    QTest::newRow("Wayland asked for, its default display")
        << reachable << Unset << QStringLiteral("wayland")
        << Exactly(QStringLiteral("Could not open the display wayland-0"));
    QTest::newRow("X11 asked for, with a Wayland display")
        << unused << noCompositor << QStringLiteral("xcb")
        << Exactly(QStringLiteral("Could not open the display ") + unused);
    QTest::newRow("no such platform")
        << reachable << Unset << QStringLiteral("bogus")
        << OneLine(QStringLiteral(
               "There is no Qt platform plugin \"bogus\" \\(QT_QPA_PLATFORM or -platform asks for "
               "it\\); Qt has [^\n]*\\bxcb\\b[^\n]*"));
}

void StartupFailureTest::missingDisplayIsSaidInOneLine()
{
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, platform);
    QFETCH(QRegularExpression, message);

    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = ProgramEnvironment(runtimeDirectory);
    Put(environment, QStringLiteral("DISPLAY"), display);
    Put(environment, QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    Put(environment, QStringLiteral("QT_QPA_PLATFORM"), platform);
    // Where core dumps are on, an abort would leave one in the working
    // directory; the program must not get that far.
    QTemporaryDir workingDirectory;

    RunOptions options;
    options.environment = environment;
    options.workingDirectory = workingDirectory.path();
    const ProcessResult outcome = RunProcess(QStringLiteral(PYRAMID_EXECUTABLE), {}, options);
    QVERIFY2(!outcome.timedOut, qPrintable(outcome.Describe()));
    QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
    VerifyMatches(outcome.standardError, message);
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(QDir(workingDirectory.path()).entryList(QDir::Files), QStringList());
}

void StartupFailureTest::refusedDisplayIsSaidWithTheServersReason_data()
{
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong cookie") << true << QStringLiteral("Invalid MIT-MAGIC-COOKIE-1 key");
    QTest::newRow("no cookie") << false
                               << QStringLiteral(
                                      "Authorization required, but no authorization protocol specified");
}

// An X server that refuses the connection: the line names the display and
// what the server said, once.
void StartupFailureTest::refusedDisplayIsSaidWithTheServersReason()
{
    QFETCH(bool, withCookie);
    QFETCH(QString, reason);

    for (const char* tool : {"Xvfb", "xauth"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    QTemporaryDir directory;
    GuardedServer server(directory.path());
    QVERIFY2(!server.Display().isEmpty(), "the X server did not start");

    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = ProgramEnvironment(runtimeDirectory);
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const QString authority = directory.filePath(QStringLiteral("client-authority"));
    if (withCookie) {
        const ProcessResult xauth = RunProcess(QStringLiteral("xauth"),
            {QStringLiteral("-q"), QStringLiteral("-f"), authority, QStringLiteral("add"), server.Display(),
                QStringLiteral("."), GuardedServer::RandomCookie()});
        QVERIFY2(xauth.ExitedWith(0), qPrintable(xauth.Describe()));
    }
    environment.insert(QStringLiteral("XAUTHORITY"), authority);

    const ProcessResult outcome = Run(QStringLiteral(PYRAMID_EXECUTABLE), {}, environment);
    QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
    QCOMPARE(outcome.standardError,
        QStringLiteral("Could not open the display %1: %2\n").arg(server.Display(), reason));
    QCOMPARE(outcome.exitCode, 1);
}

// Whoever asks for Qt's messages about its plugins gets them, and still the
// one line last.
void StartupFailureTest::pluginMessagesPassedOn()
{
    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = ProgramEnvironment(runtimeDirectory);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("bogus"));
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    const ProcessResult outcome = Run(QStringLiteral(PYRAMID_EXECUTABLE), {}, environment);
    QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
    QCOMPARE(outcome.exitCode, 1);
    QStringList lines = outcome.standardError.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    QVERIFY2(lines.takeLast().startsWith(QStringLiteral("There is no Qt platform plugin \"bogus\"")),
        qPrintable(outcome.standardError));
    const QString before = lines.join(QLatin1Char('\n'));
    QVERIFY2(before.contains(QStringLiteral("checking directory path")), qPrintable(before));
    QVERIFY2(before.contains(QStringLiteral("Could not find the Qt platform plugin \"bogus\"")),
        qPrintable(before));
    QVERIFY2(!before.contains(QStringLiteral("This application failed to start")), qPrintable(before));
}

void StartupFailureTest::helpAndVersionNeedNoDisplay_data()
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
void StartupFailureTest::helpAndVersionNeedNoDisplay()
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

    const ProcessResult outcome = Run(QStringLiteral(PYRAMID_EXECUTABLE), arguments, environment);
    QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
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
