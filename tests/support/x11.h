#pragma once

// An X server reached directly, for what a test needs beyond Qt: other
// programs' windows, their pictures, and the requests a window manager would
// send them; and the X command-line clients (xdotool, xprop, xrandr) run on
// the same display.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <optional>
#include <vector>

class XDisplay {
public:
    // The display this test runs on: the one Qt is connected to, or the one
    // DISPLAY names where Qt has none.
    XDisplay();
    // Another display, such as ":5"; Valid() says whether it answered.
    explicit XDisplay(const QString& name);
    virtual ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Valid() const { return FConnection != nullptr; }
    // The display's name; empty for the test's own.
    QString Name() const { return FName; }

    // Runs an X client on this display to its end (killed after timeout
    // milliseconds); its standard output, trimmed, or nothing if it failed.
    std::optional<QString> Run(
        const QString& program, const QStringList& arguments, int timeout = 10000) const;

    // The top-level window titled title of the process pid, once it is shown;
    // 0 if none appears within seconds (at native speed: stretched by the
    // time factor). Found by xdotool, as scripts do.
    xcb_window_t FindWindow(qint64 pid, const QString& title, int seconds = 20) const;
    // The first top-level window (a child of the root) titled name, shown or
    // not, of any process.
    std::optional<xcb_window_t> FindWindowNamed(const QString& name) const;
    // Every window of the tree, mapped or not, whose size is size, leaving
    // out those inside except.
    std::vector<xcb_window_t> WindowsOfSize(QSize size, xcb_window_t except = XCB_WINDOW_NONE) const;

    // Where the window is, in root coordinates; a null rectangle if it is not.
    QRect Geometry(xcb_window_t window) const;
    // The rectangle of the window manager's frame around a top-level window
    // (the window's own where there is no frame).
    QRect FrameGeometry(xcb_window_t window) const;
    // The rectangles of a window's child windows, from its top-left corner.
    QList<QRect> Children(xcb_window_t window) const;

    // The window's contents as the server holds them, or a null image.
    QImage Picture(xcb_window_t window) const;
    // What the screen shows in rect, or a null image.
    QImage Grab(const QRect& rect) const;

    // Asks window to close, as a window manager's close button does
    // (WM_DELETE_WINDOW).
    void RequestClose(xcb_window_t window) const;

protected:
    // Not connected yet: Connect() does it.
    struct Unconnected { };
    explicit XDisplay(Unconnected) { }
    bool Connect(const QString& name);

    xcb_atom_t Atom(const char* name) const;
    bool HasProperty(xcb_window_t window, xcb_atom_t property) const;
    xcb_window_t Root() const { return FRoot; }

private:
    std::vector<xcb_window_t> ChildWindows(xcb_window_t window) const;
    // 24-bit pixels of drawable in rect, as Qt's RGB32; null where they are not.
    QImage Pixels(xcb_drawable_t drawable, const QRect& rect) const;

    QString FName;
    xcb_connection_t* FConnection = nullptr;
    bool FOwned = false;
    xcb_window_t FRoot = XCB_WINDOW_NONE;
};
