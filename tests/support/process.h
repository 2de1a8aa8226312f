#pragma once

// Other programs a test starts: the program under test, X servers, window
// managers, and the command-line tools that look at what they do.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a process that was run to its end ended, and what it wrote.
struct ProcessResult {
    bool started = false;
    bool timedOut = false; // killed when its time was up
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString standardOutput; // with standard error too, where the two were merged
    QString standardError;

    // Whether it ran and exited by itself with code.
    bool ExitedWith(int code) const
    {
        return started && !timedOut && exitStatus == QProcess::NormalExit && exitCode == code;
    }
    // How it ended and what it wrote, for a failure message.
    QString Describe() const;
};

// The environment the programs a test starts get: this process's, less what
// Qt Test sets for itself (QT_QTESTLIB_RUNNING), which would change what Qt
// does in the program started too (on Wayland, Qt 6.11 then shows a drawing
// area's surface before it has a frame), so that it runs as a user's would.
QProcessEnvironment UserEnvironment();

// The environment for the command-line tools whose words a test reads
// (readelf, dpkg, lintian, ...): the user's, with the tools asked to speak
// English, the language the tests read them in, whatever the user speaks.
// (C.UTF-8 keeps text in UTF-8; gettext honours LANGUAGE in every locale
// but plain C, so that goes.) The program under test keeps the user's
// language: it passes the system's reasons on in it.
QProcessEnvironment ToolEnvironment();

struct RunOptions {
    QProcessEnvironment environment = UserEnvironment();
    QString workingDirectory; // empty: the test's own
    int timeout = 20000; // milliseconds
    bool mergeChannels = false; // standard error into standardOutput, in the order written
};

// Runs program with arguments to its end, or until its time is up.
ProcessResult RunProcess(
    const QString& program, const QStringList& arguments, const RunOptions& options = {});

// A process a test starts and may leave running: one still running when the
// object goes is stopped (Stop()), without QProcess's warning about it.
// It starts in UserEnvironment() unless given another.
class ChildProcess : public QProcess {
public:
    ChildProcess();
    ~ChildProcess() override;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Asks it to end (SIGTERM), and kills it if it has not after grace
    // milliseconds.
    void Stop(int grace = 3000);
    // Kills it, if it runs, and waits for it to go.
    void Kill();

    // How it ended and what it wrote, once it has ended; one that runs on
    // for milliseconds more is killed and counts as timed out.
    ProcessResult Result(int milliseconds = 20000);
};
