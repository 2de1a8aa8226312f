#include "tests/support/private_display.h"

#include <QDeadlineTimer>
#include <QThread>

PrivateDisplay::PrivateDisplay()
    : XDisplay(Unconnected {})
{
}

PrivateDisplay::~PrivateDisplay()
{
    // The window manager goes before its server.
    FWindowManager.Stop();
    FServer.Stop();
}

bool PrivateDisplay::Start(const QString& server, const QStringList& arguments)
{
    FServer.setProcessChannelMode(QProcess::SeparateChannels);
    FServer.start(server, QStringList {QStringLiteral("-displayfd"), QStringLiteral("1")} + arguments);
    if (!FServer.waitForStarted()) {
        FError = server + QStringLiteral(" did not start: ") + FServer.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!FServer.canReadLine() && !deadline.hasExpired() && FServer.state() == QProcess::Running)
        FServer.waitForReadyRead(100);
    const QByteArray number = FServer.readLine().trimmed();
    if (number.isEmpty()) {
        FError = server + QStringLiteral(" gave no display: ")
            + QString::fromLocal8Bit(FServer.readAllStandardError());
        return false;
    }
    const QString name = QStringLiteral(":") + QString::fromLatin1(number);
    if (!Connect(name)) {
        FError = QStringLiteral("cannot connect to ") + name;
        return false;
    }
    return true;
}

bool PrivateDisplay::StartWindowManager()
{
    QProcessEnvironment environment = UserEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), Name());
    FWindowManager.setProcessEnvironment(environment);
    FWindowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FWindowManager.setStandardOutputFile(QProcess::nullDevice());
    FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!FWindowManager.waitForStarted()) {
        FError = QStringLiteral("openbox did not start");
        return false;
    }
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    const QDeadlineTimer deadline(10000);
    while (!HasProperty(Root(), check)) {
        if (deadline.hasExpired() || FWindowManager.state() != QProcess::Running) {
            FError = QStringLiteral("openbox does not manage the screen");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

QProcessEnvironment PrivateDisplay::Environment(const QString& runtimeDirectory) const
{
    QProcessEnvironment environment = UserEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), Name());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory);
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
             "QT_ENABLE_HIGHDPI_SCALING", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}
