#pragma once

// Headless Chromium driven over the DevTools protocol, as a test drives a
// page: real mouse and key events, the browser's own dialogs answered, and
// screenshots of what the page shows. The protocol runs over a pipe
// (--remote-debugging-pipe: JSON messages, each ended by a NUL, on the
// browser's descriptors 3 and 4); every command waits for its answer.

#include "tests/support/process.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

// A key as the protocol describes it: its value, its place on the keyboard,
// its Windows key code and the text it types.
struct BrowserKey {
    QString key;
    QString code;
    int keyCode = 0;
    QString text;
    int location = 0; // 3: the numeric keypad
};

class HeadlessBrowser {
public:
    // Starts the browser (executable) with a window of size, and any further
    // arguments, on a blank page, and attaches to that page.
    HeadlessBrowser(const QString& executable, QSize size, const QStringList& arguments = {});
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // Why the last thing asked could not be done; empty when all went well.
    QString Error() const { return FError; }

    // A command to the page, and its result.
    std::optional<QJsonObject> Send(const QString& method, const QJsonObject& parameters = {});
    // The first event of that name not yet taken, waiting up to milliseconds
    // for one.
    std::optional<QJsonObject> TakeEvent(const QString& method, int milliseconds);
    // The events of that name received so far (and not taken).
    QList<QJsonObject> Events(const QString& method);

    // Loads url; waits for its load event when asked to.
    bool Navigate(const QUrl& url, bool waitForLoad = true);
    // The value of a JavaScript expression in the page.
    std::optional<QJsonValue> Evaluate(const QString& expression);
    // Waits up to milliseconds for a JavaScript expression to be true.
    bool WaitUntil(const QString& expression, int milliseconds);
    // What the page shows within clip (in CSS pixels), in device pixels.
    QImage Screenshot(const QRect& clip);
    // A mouse event of that type (mousePressed, mouseMoved, mouseReleased)
    // at at (CSS pixels), with the left button.
    bool MouseEvent(const char* type, QPoint at);
    // A click of the left mouse button at at.
    bool Click(QPoint at);
    // A key pressed and released on what has the keyboard's focus.
    bool PressKey(const BrowserKey& key);
    // What the page wrote to its console as errors, and the exceptions
    // nothing caught, so far.
    QStringList PageErrors();

private:
    bool Write(const QJsonObject& message);
    // Reads one message, waiting up to milliseconds.
    std::optional<QJsonObject> Read(int milliseconds);
    std::optional<QJsonObject> Command(const QString& method, const QJsonObject& parameters, bool toPage);

    QTemporaryDir FProfile;
    ChildProcess FProcess;
    int FToBrowser = -1;
    int FFromBrowser = -1;
    QByteArray FPending;
    QList<QJsonObject> FEvents;
    int FLastId = 0;
    QString FSession;
    QString FError;
};
