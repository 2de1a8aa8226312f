#pragma once

// An X server of a test's own, apart from the display the test runs on,
// with or without a window manager, for starting the real program on
// screens of other sizes and kinds.

#include "tests/support/process.h"
#include "tests/support/x11.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class PrivateDisplay : public XDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay() override;
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts server (Xvfb, Xvnc) with arguments; it picks its own display
    // number. False, with Error() saying why, when it does not come up.
    bool Start(const QString& server, const QStringList& arguments);
    // Starts openbox on it and waits until it manages the screen.
    bool StartWindowManager();

    QString Error() const { return FError; }

    // The environment for a program on this display and no other, on Qt's
    // X11 platform.
    QProcessEnvironment Environment(const QString& runtimeDirectory) const;

private:
    ChildProcess FServer;
    ChildProcess FWindowManager;
    QString FError;
};
