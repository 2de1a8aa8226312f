/*
 * Drives a headless browser over the DevTools protocol, with JSON messages that each end in a zero
 * byte, on a pair of pipes. The constructor starts the process, attaches to its first page and
 * switches on the events used later. Requests go through Command(), which reads until the answer
 * with its number arrives and stores the events it meets in FEvents. TakeEvent() and Events() look
 * in that list and read further from the same pipe. The calls block, and a failed one leaves its
 * reason in FError until the next command clears it.
 */
#include "tests/support/headless_browser.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// In milliseconds: the limit for one command's answer, and separately for the page load Navigate()
// waits for.
constexpr int CommandTimeout = 20000;

// A pipe whose ends lie above the descriptors the browser is given, so that
// moving them there never overwrites one with the other.
bool MakePipe(int& readEnd, int& writeEnd)
{
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // Picks the lowest free descriptor from 10 up. Had browserWrites been 3, dup2(browserReads, 3)
    // would replace it before it was copied to 4; had browserReads been 3 already, dup2() would do
    // nothing and leave it to close on exec.
    readEnd = fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
    writeEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
    close(ends[0]);
    close(ends[1]);
    return readEnd >= 0 && writeEnd >= 0;
}

} // namespace

HeadlessBrowser::HeadlessBrowser(const QString& executable, QSize size, const QStringList& arguments)
{
    int browserReads = -1;
    int browserWrites = -1;
    if (!MakePipe(browserReads, FToBrowser) || !MakePipe(FFromBrowser, browserWrites)) {
        FError = QStringLiteral("no pipe for the browser");
        return;
    }
    // The browser reads on 3 and writes on 4.
    FProcess.setChildProcessModifier([browserReads, browserWrites] {
        // Runs in the child between fork and exec. Copies made by dup2() do not close on exec, so
        // 3 and 4 reach the browser while the originals close themselves.
        dup2(browserReads, 3);
        dup2(browserWrites, 4);
    });
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    // Headless with software WebGL, without its sandbox (which cannot work
    // for root), and with none of the connections a new profile makes on
    // its own: the tests' machines have no network beyond their own.
    FProcess.start(executable,
        QStringList {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"), QStringLiteral("--enable-unsafe-swiftshader"),
            QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
            QStringLiteral("--user-data-dir=") + FProfile.path(), QStringLiteral("--remote-debugging-pipe"),
            QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height())}
            + arguments + QStringList {QStringLiteral("about:blank")});
    // The child has its own copies once start() has forked. If this process kept the browser's
    // write end open, Read() would never see end of file after the browser exits.
    close(browserReads);
    close(browserWrites);
    if (!FProcess.waitForStarted()) {
        FError = QStringLiteral("the browser did not start: ") + FProcess.errorString();
        return;
    }

    // Sent to the browser itself, since there is no page session to name yet.
    const std::optional<QJsonObject> targets = Command(QStringLiteral("Target.getTargets"), {}, false);
    if (!targets)
        return;
    for (const QJsonValue target : targets->value(QStringLiteral("targetInfos")).toArray()) {
        if (target[QStringLiteral("type")] != QStringLiteral("page"))
            continue;
        // With flatten, the page's messages travel over the same pipes, told apart by a sessionId,
        // which Command() adds when toPage is set.
        const std::optional<QJsonObject> attached = Command(QStringLiteral("Target.attachToTarget"),
            {{QStringLiteral("targetId"), target[QStringLiteral("targetId")]},
                {QStringLiteral("flatten"), true}},
            false);
        if (!attached)
            return;
        FSession = attached->value(QStringLiteral("sessionId")).toString();
        break;
    }
    if (FSession.isEmpty()) {
        FError = QStringLiteral("the browser has no page");
        return;
    }
    // Without these the browser does not report page loads, console calls or exceptions, which
    // Navigate() and PageErrors() depend on.
    for (const char* domain : {"Page.enable", "Runtime.enable"})
        if (!Send(QString::fromLatin1(domain)))
            return;
}

HeadlessBrowser::~HeadlessBrowser()
{
    // Closed as a user closes it: the browser ends its own processes, and
    // they leave the profile alone.
    if (FProcess.state() != QProcess::NotRunning && Command(QStringLiteral("Browser.close"), {}, false))
        FProcess.waitForFinished(10000);
    // Closing the write end is end of input for the browser. The read end stays open past Stop(),
    // so what is written until then still has a reader.
    if (FToBrowser >= 0)
        close(FToBrowser);
    FProcess.Stop();
    if (FFromBrowser >= 0)
        close(FFromBrowser);
}

bool HeadlessBrowser::Write(const QJsonObject& message)
{
    // JSON escapes control characters, so a zero byte cannot occur inside a message and marks its
    // end reliably.
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write() may take only part: of 100000 bytes, 65536 may go first, and the next round
        // sends the other 34464.
        const ssize_t now
            = write(FToBrowser, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (now <= 0) {
            FError = QStringLiteral("the browser has gone");
            return false;
        }
        written += now;
    }
    return true;
}

// Gives one message per call; bytes beyond it wait in FPending for the next. When the time runs
// out FError is left alone, and it is set only when the pipe has ended or failed, a difference
// Command() uses.
std::optional<QJsonObject> HeadlessBrowser::Read(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!FPending.contains('\0')) {
        // Held at 0 or above because poll() takes a negative timeout as waiting without limit.
        // With milliseconds at 0 it just looks at what is there.
        const qint64 left = std::max<qint64>(milliseconds - waited.elapsed(), 0);
        pollfd readable {FFromBrowser, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        char buffer[65536];
        const ssize_t got = read(FFromBrowser, buffer, sizeof buffer);
        if (got <= 0) {
            FError = QStringLiteral("the browser has gone");
            return std::nullopt;
        }
        FPending.append(buffer, got);
    }
    // If FPending holds {"id":1}, a zero byte and then {"me, end is 8: the first 8 bytes are
    // parsed, 9 are removed, and {"me stays until its rest arrives.
    const qsizetype end = FPending.indexOf('\0');
    const QJsonObject message = QJsonDocument::fromJson(FPending.left(end)).object();
    FPending.remove(0, end + 1);
    return message;
}

std::optional<QJsonObject> HeadlessBrowser::Command(
    const QString& method, const QJsonObject& parameters, bool toPage)
{
    FError.clear();
    QJsonObject message {{QStringLiteral("id"), ++FLastId}, {QStringLiteral("method"), method},
        {QStringLiteral("params"), parameters}};
    if (toPage)
        message.insert(QStringLiteral("sessionId"), FSession);
    if (!Write(message))
        return std::nullopt;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < CommandTimeout) {
        const std::optional<QJsonObject> received = Read(static_cast<int>(CommandTimeout - waited.elapsed()));
        if (!received)
            break;
        if (!received->contains(QStringLiteral("id"))) {
            FEvents.append(*received);
            continue;
        }
        // An answer with another number is a late one to a command that gave up earlier, say 7
        // while 8 is awaited, and is dropped.
        if (received->value(QStringLiteral("id")).toInt() != FLastId)
            continue;
        if (received->contains(QStringLiteral("error"))) {
            FError = method + QStringLiteral(": ")
                + received->value(QStringLiteral("error"))[QStringLiteral("message")].toString();
            return std::nullopt;
        }
        return received->value(QStringLiteral("result")).toObject();
    }
    // Still empty means that time ran out; otherwise Read() has already said why.
    if (FError.isEmpty())
        FError = method + QStringLiteral(": no answer");
    return std::nullopt;
}

std::optional<QJsonObject> HeadlessBrowser::Send(const QString& method, const QJsonObject& parameters)
{
    return Command(method, parameters, true);
}

// Removes and returns the oldest stored event of that name, leaving the others in order. The list
// is searched before the clock is checked, so an event already stored is found even with no time
// left.
std::optional<QJsonObject> HeadlessBrowser::TakeEvent(const QString& method, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        for (qsizetype i = 0; i < FEvents.size(); ++i)
            if (FEvents[i].value(QStringLiteral("method")) == method)
                return FEvents.takeAt(i).value(QStringLiteral("params")).toObject();
        const qint64 left = milliseconds - waited.elapsed();
        if (left <= 0)
            break;
        const std::optional<QJsonObject> received = Read(static_cast<int>(left));
        if (!received)
            break;
        if (!received->contains(QStringLiteral("id")))
            FEvents.append(*received);
    }
    FError = QStringLiteral("no event ") + method;
    return std::nullopt;
}

QList<QJsonObject> HeadlessBrowser::Events(const QString& method)
{
    // Takes in whatever has arrived without waiting. Answers are dropped, as no command is waiting
    // for one here. Matching events are copied, not removed, so a later call returns them again.
    while (const std::optional<QJsonObject> received = Read(0))
        if (!received->contains(QStringLiteral("id")))
            FEvents.append(*received);
    QList<QJsonObject> events;
    for (const QJsonObject& event : FEvents)
        if (event.value(QStringLiteral("method")) == method)
            events.append(event.value(QStringLiteral("params")).toObject());
    return events;
}

bool HeadlessBrowser::Navigate(const QUrl& url, bool waitForLoad)
{
    // Called for its reading, not its result: load events still in the pipe must reach FEvents to
    // be removed below. One left over from the previous page would end the wait before the new
    // page had loaded.
    Events(QStringLiteral("Page.loadEventFired"));
    FEvents.removeIf([](const QJsonObject& event) {
        return event.value(QStringLiteral("method")) == QStringLiteral("Page.loadEventFired");
    });
    const std::optional<QJsonObject> navigated
        = Send(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url.toString()}});
    if (!navigated)
        return false;
    // The command itself succeeds even when the page cannot be reached; the failure is then told
    // inside the result.
    if (navigated->contains(QStringLiteral("errorText"))) {
        FError = navigated->value(QStringLiteral("errorText")).toString();
        return false;
    }
    return !waitForLoad || TakeEvent(QStringLiteral("Page.loadEventFired"), CommandTimeout);
}

std::optional<QJsonValue> HeadlessBrowser::Evaluate(const QString& expression)
{
    const std::optional<QJsonObject> evaluated = Send(QStringLiteral("Runtime.evaluate"),
        {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
    if (!evaluated)
        return std::nullopt;
    if (evaluated->contains(QStringLiteral("exceptionDetails"))) {
        FError = expression + QStringLiteral(": ")
            + evaluated->value(QStringLiteral("exceptionDetails"))[QStringLiteral("text")].toString();
        return std::nullopt;
    }
    // An expression that yields undefined has no value in the answer, so the optional is set but
    // holds an undefined QJsonValue.
    return evaluated->value(QStringLiteral("result"))[QStringLiteral("value")];
}

bool HeadlessBrowser::WaitUntil(const QString& expression, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const std::optional<QJsonValue> value = Evaluate(expression);
        // toBool() is true only for a JSON true; a 1 or a non-empty string counts as false, so the
        // expression should yield a boolean. One that throws is tried again like a false one, and
        // it is evaluated at least once whatever the time limit.
        if (value && value->toBool())
            return true;
        if (waited.elapsed() >= milliseconds)
            break;
        QThread::msleep(20);
    }
    if (FError.isEmpty())
        FError = QStringLiteral("never true: ") + expression;
    return false;
}

QImage HeadlessBrowser::Screenshot(const QRect& clip)
{
    const std::optional<QJsonObject> shot = Send(QStringLiteral("Page.captureScreenshot"),
        {{QStringLiteral("format"), QStringLiteral("png")},
            {QStringLiteral("clip"),
                QJsonObject {{QStringLiteral("x"), clip.x()}, {QStringLiteral("y"), clip.y()},
                    {QStringLiteral("width"), clip.width()}, {QStringLiteral("height"), clip.height()},
                    {QStringLiteral("scale"), 1}}}});
    if (!shot)
        return {};
    // The picture comes as base64 text, which must be decoded before the PNG can be read.
    return QImage::fromData(
        QByteArray::fromBase64(shot->value(QStringLiteral("data")).toString().toLatin1()));
}

bool HeadlessBrowser::MouseEvent(const char* type, QPoint at)
{
    return Send(QStringLiteral("Input.dispatchMouseEvent"),
        {{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("x"), at.x()},
            {QStringLiteral("y"), at.y()}, {QStringLiteral("button"), QStringLiteral("left")},
            {QStringLiteral("clickCount"), 1}})
        .has_value();
}

bool HeadlessBrowser::Click(QPoint at)
{
    return MouseEvent("mousePressed", at) && MouseEvent("mouseReleased", at);
}

bool HeadlessBrowser::PressKey(const BrowserKey& key)
{
    QJsonObject event {{QStringLiteral("key"), key.key}, {QStringLiteral("code"), key.code},
        {QStringLiteral("windowsVirtualKeyCode"), key.keyCode}, {QStringLiteral("location"), key.location}};
    // Copied before the type is set to keyUp, so the two events share the key's fields but only
    // the press carries text. A key without text, such as an arrow, is sent as rawKeyDown, which
    // enters no character.
    QJsonObject down = event;
    down.insert(QStringLiteral("type"),
        key.text.isEmpty() ? QStringLiteral("rawKeyDown") : QStringLiteral("keyDown"));
    if (!key.text.isEmpty())
        down.insert(QStringLiteral("text"), key.text);
    event.insert(QStringLiteral("type"), QStringLiteral("keyUp"));
    return Send(QStringLiteral("Input.dispatchKeyEvent"), down)
        && Send(QStringLiteral("Input.dispatchKeyEvent"), event);
}

// Console errors come first and uncaught exceptions after them, whatever their order in time.
// Since Events() removes nothing, each call reports again what earlier calls did.
QStringList HeadlessBrowser::PageErrors()
{
    QStringList errors;
    for (const QJsonObject& call : Events(QStringLiteral("Runtime.consoleAPICalled"))) {
        if (call.value(QStringLiteral("type")) != QStringLiteral("error"))
            continue;
        QStringList words;
        // The arguments are joined as the console shows them: console.error("bad", 3) gives "bad
        // 3".
        for (const QJsonValue argument : call.value(QStringLiteral("args")).toArray())
            words << argument[QStringLiteral("value")].toVariant().toString();
        errors << words.join(QLatin1Char(' '));
    }
    for (const QJsonObject& thrown : Events(QStringLiteral("Runtime.exceptionThrown")))
        errors << thrown
                      .value(QStringLiteral(
                          "exceptionDetails"))[QStringLiteral("exception")][QStringLiteral("description")]
                      .toString();
    return errors;
}
