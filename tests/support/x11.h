#pragma once

// An X server reached directly, for what a test needs beyond Qt: other
// programs' windows, their pictures, and the requests a window manager would
// send them.

#include <QImage>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <optional>
#include <vector>

class XDisplay {
public:
    // The display Qt is connected to (the xcb platform).
    XDisplay();
    // Another display, such as ":5"; Valid() says whether it answered.
    explicit XDisplay(const QString& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Valid() const { return FConnection != nullptr; }

    // The first top-level window (a child of the root) titled name.
    std::optional<xcb_window_t> FindWindowNamed(const QString& name) const;
    // Every window of the tree, mapped or not, whose size is size, leaving
    // out those inside except.
    std::vector<xcb_window_t> WindowsOfSize(QSize size, xcb_window_t except = XCB_WINDOW_NONE) const;
    // Where the window is, in root coordinates.
    std::optional<QRect> Geometry(xcb_window_t window) const;
    // The window's contents as the server holds them, or a null image.
    QImage Picture(xcb_window_t window) const;
    // Asks window to close, as a window manager's close button does
    // (WM_DELETE_WINDOW).
    void RequestClose(xcb_window_t window) const;

private:
    xcb_atom_t Atom(const char* name) const;
    std::vector<xcb_window_t> Children(xcb_window_t window) const;

    xcb_connection_t* FConnection = nullptr;
    bool FOwned = false;
    xcb_window_t FRoot = XCB_WINDOW_NONE;
};
