#pragma once

// An X server of a test's own, apart from the display the test runs on,
// with or without a window manager, for starting the real program on
// screens of other sizes and kinds.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

struct xcb_connection_t;

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts server (Xvfb, Xvnc) with arguments; it picks its own display
    // number. False, with Error() saying why, when it does not come up.
    bool Start(const QString& server, const QStringList& arguments);
    // Starts openbox on it and waits until it manages the screen.
    bool StartWindowManager();

    QString Name() const { return FName; }
    QString Error() const { return FError; }
    // A connection of the test's own to it.
    xcb_connection_t* Connection() const { return FConnection; }

    // The environment for a program on this display and no other, on Qt's
    // X11 platform.
    QProcessEnvironment Environment(const QString& runtimeDirectory) const;

    // Runs an X client (xdotool, xrandr, xprop) on this display; its
    // standard output, or nothing if it failed.
    std::optional<QString> Run(const QString& program, const QStringList& arguments) const;

    // The top-level window titled title of the process pid, once it is
    // shown; 0 if none appears within seconds.
    unsigned FindWindow(qint64 pid, const QString& title, int seconds = 10) const;
    // A window's rectangle on the screen.
    QRect Geometry(unsigned window) const;
    // The rectangle of the window manager's frame around a top-level window
    // (the window's own where there is no frame).
    QRect FrameGeometry(unsigned window) const;
    // The rectangles of a window's child windows, from its top-left corner.
    QList<QRect> Children(unsigned window) const;
    // What the screen shows in rect.
    QImage Grab(const QRect& rect) const;
    // Asks a top-level window to close, as a window manager's close button does.
    void RequestClose(unsigned window) const;

private:
    QProcess FServer;
    QProcess FWindowManager;
    QString FName;
    QString FError;
    xcb_connection_t* FConnection = nullptr;
};
