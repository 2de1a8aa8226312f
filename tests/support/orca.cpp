#include "tests/support/orca.h"

#include "tests/support/process.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <utility>

OrcaSpeech::OrcaSpeech()
{
    const QString log = qEnvironmentVariable("PYRAMID_ORCA_LOG");
    if (log.isEmpty()) {
        FError = QStringLiteral("no Orca listens: run the test in tests/support/orca-session.sh");
        return;
    }
    FLog.setFileName(log);
    if (!FLog.open(QIODevice::ReadOnly))
        FError = QStringLiteral("Orca's log %1 cannot be read: %2").arg(log, FLog.errorString());
}

void OrcaSpeech::Read()
{
    if (!FLog.isOpen())
        return;
    // SPEECH OUTPUT: 'TEXT' followed by the voice Orca speaks it in
    // ({...}, or [{...}] for a line of flat review), or by nothing.
    static const QRegularExpression spoken(QStringLiteral("SPEECH OUTPUT: '(.*?)'(\\s*[\\[{].*)?$"));
    FPartial += FLog.readAll();
    qsizetype end = 0;
    while ((end = FPartial.indexOf('\n')) >= 0) {
        // The log is a terminal's: its lines end in a carriage return too.
        const QString line = QString::fromUtf8(FPartial.left(end)).remove(QLatin1Char('\r'));
        FPartial.remove(0, end + 1);
        const QRegularExpressionMatch match = spoken.match(line);
        if (match.hasMatch())
            FHeard << match.captured(1).trimmed();
    }
}

void OrcaSpeech::Mark()
{
    Read();
    FHeard.clear();
}

QStringList OrcaSpeech::Heard()
{
    Read();
    return FHeard;
}

bool OrcaSpeech::WaitFor(const QList<QRegularExpression>& expected, int milliseconds, QStringList* matched)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        Read();
        qsizetype next = 0;
        qsizetype at = 0;
        for (; at < FHeard.size() && next < expected.size(); ++at)
            if (expected[next].match(FHeard[at]).hasMatch())
                ++next;
        if (next == expected.size()) {
            if (matched != nullptr)
                *matched = FHeard.mid(0, at);
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

bool OrcaSpeech::WaitForText(const QRegularExpression& pattern, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        Read();
        if (pattern.match(FHeard.join(QLatin1Char(' '))).hasMatch())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

QString OrcaSpeech::Describe()
{
    Read();
    if (FHeard.isEmpty())
        return QStringLiteral("Orca said nothing");
    return QStringLiteral("Orca said:\n  ") + FHeard.join(QStringLiteral("\n  "));
}

bool PressKeys(const QString& keys)
{
    const QStringList each = keys.split(QLatin1Char('+'));
    QStringList arguments;
    for (const QString& key : each)
        arguments << QStringLiteral("keydown") << key;
    arguments << QStringLiteral("sleep") << QStringLiteral("0.15");
    QStringList released = each;
    std::reverse(released.begin(), released.end());
    for (const QString& key : std::as_const(released))
        arguments << QStringLiteral("keyup") << key;
    return RunProcess(QStringLiteral("xdotool"), arguments).ExitedWith(0);
}
