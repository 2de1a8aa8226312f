#include "tests/support/process.h"

QProcessEnvironment UserEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QTESTLIB_RUNNING"));
    return environment;
}

QProcessEnvironment ToolEnvironment()
{
    QProcessEnvironment environment = UserEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

ChildProcess::ChildProcess()
{
    setProcessEnvironment(UserEnvironment());
}

ChildProcess::~ChildProcess()
{
    Stop();
}

void ChildProcess::Stop(int grace)
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    if (!waitForFinished(grace))
        Kill();
}

void ChildProcess::Kill()
{
    if (state() == QProcess::NotRunning)
        return;
    kill();
    waitForFinished();
}

ProcessResult ChildProcess::Result(int milliseconds)
{
    ProcessResult result;
    result.started = state() != QProcess::NotRunning || error() != QProcess::FailedToStart;
    if (!result.started)
        return result;
    if (!waitForFinished(milliseconds) && state() != QProcess::NotRunning) {
        result.timedOut = true;
        Kill();
    }
    result.exitStatus = exitStatus();
    result.exitCode = exitCode();
    result.standardOutput = QString::fromUtf8(readAllStandardOutput());
    if (processChannelMode() != QProcess::MergedChannels)
        result.standardError = QString::fromUtf8(readAllStandardError());
    return result;
}

ProcessResult RunProcess(const QString& program, const QStringList& arguments, const RunOptions& options)
{
    ChildProcess process;
    process.setProcessEnvironment(options.environment);
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    if (options.mergeChannels)
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    return process.Result(options.timeout);
}

QString ProcessResult::Describe() const
{
    QString how;
    if (!started)
        how = QStringLiteral("did not start");
    else if (timedOut)
        how = QStringLiteral("ran out of time");
    else if (exitStatus != QProcess::NormalExit)
        how = QStringLiteral("crashed");
    else
        how = QStringLiteral("exited with status %1").arg(exitCode);
    QString text = how;
    if (!standardOutput.isEmpty())
        text += QStringLiteral("\n") + standardOutput.trimmed();
    if (!standardError.isEmpty())
        text += QStringLiteral("\n") + standardError.trimmed();
    return text;
}
