#pragma once

// Windows programs (pyramid.exe, the tests' Windows helpers) run under Wine
// on the test's X server, in a Wine prefix of the tests' own, and the form
// of the program looked at from outside as a user sees it.

#include "tests/support/process.h"
#include "tests/support/x11.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>
#include <vector>

namespace Wine {

// The environment of a program in prefix: nothing on standard error but what
// the program writes itself, no DLL overrides but those a test sets, X11 on
// display (the test's own when empty).
QProcessEnvironment Environment(const QString& prefix, const QString& display = {});

// Ends every Wine process of the prefix. The next program starts a new Wine
// session, which takes the display that program is given.
void EndSession(const QString& prefix);

// A Windows program run under Wine to its end (killed after milliseconds),
// and what it wrote, with Windows' line ends made plain.
ProcessResult Run(const QString& executable, const QStringList& arguments,
    const QProcessEnvironment& environment, int milliseconds = 60000);

// A Windows program started under Wine, ended when the test leaves it.
class Program {
public:
    Program(const QString& executable, const QStringList& arguments, const QProcessEnvironment& environment,
        const QString& workingDirectory = {});

    // How it ended by itself within milliseconds, and what it wrote, with
    // Windows' line ends made plain.
    ProcessResult Result(int milliseconds);

private:
    ChildProcess FProcess;
};

// A form of the program as Wine shows it: its X window, which without a
// window manager is the client area alone, and where that lies on the screen.
struct Form {
    xcb_window_t window = XCB_WINDOW_NONE;
    QRect client;
};

// The form titled caption once its window can be seen; nothing if it cannot
// within milliseconds.
std::optional<Form> WaitForForm(const XDisplay& display, const QString& caption, int milliseconds = 60000);

// The pictures that may hold what the drawing area at area (in the client
// area's pixels) presented: Wine 8 keeps it in an off-screen window of the
// area's size and leaves the area black on the form, a Wine that composites
// the area shows it on the form itself.
std::vector<QImage> AreaPictures(const XDisplay& display, const Form& form, const QRect& area);

// The first tick from first on whose frame one of the drawing area's
// pictures shows, waiting up to milliseconds: the pose of that tick as the
// projection model draws it with the aspect ratio of the designed client
// area and a viewport of the area's size. Nothing if none does.
std::optional<int> WaitForTickShown(
    const XDisplay& display, const Form& form, const QRect& area, int first, int milliseconds = 5000);

} // namespace Wine

// Waits up to milliseconds for found to give a value.
template <typename Find> auto WaitFor(Find found, int milliseconds) -> decltype(found())
{
    QElapsedTimer waited;
    waited.start();
    auto value = found();
    while (!value && waited.elapsed() < milliseconds) {
        QTest::qWait(100);
        value = found();
    }
    return value;
}
