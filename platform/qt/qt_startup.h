#pragma once

// What the program says when Qt cannot start: Qt ends a failed start with a
// fatal message of its own and an abort. The guard holds back what Qt and
// the window-system libraries say while Qt connects, and if it fails,
// prints one line naming the cause and ends the process with status 1.

#include <QtGlobal>

#include <string>
#include <vector>

// What Qt said while it tried to start, and what the libraries beneath it
// wrote to standard error meanwhile.
struct TQtStartupLog {
    struct Message {
        QtMsgType Type;
        std::string Category;
        std::string Text;
    };
    std::vector<Message> Messages;
    std::string StandardError;
    // Values of DISPLAY and WAYLAND_DISPLAY; nothing when unset.
    const char* Display = nullptr;
    const char* WaylandDisplay = nullptr;
};

// The one line that tells the user why Qt could not start.
std::string QtStartupFailureLine(const TQtStartupLog& log);

// Installed before the QApplication is built, released once it is.
class QtStartupGuard {
public:
    QtStartupGuard();
    ~QtStartupGuard();
    QtStartupGuard(const QtStartupGuard&) = delete;
    QtStartupGuard& operator=(const QtStartupGuard&) = delete;

    // Qt has started: puts standard error and the message handler back and
    // passes on what was held.
    void Release();
};
