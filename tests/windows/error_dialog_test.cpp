// An error thrown from an event handler reaches the application's dialog, a
// system message box on Windows: OK goes on with the event loop, Cancel ends
// the program with status 1. The message box runs a message loop of its own,
// so timers keep ticking while it is open: a timer whose handler waits in the
// dialog drops its own ticks, and another timer's errors are not stacked on
// top of the open dialog.

#include "platform/tapplication.h"
#include "platform/ttimer.h"
#include "tests/support/check.h"
#include "tests/windows/dialogs.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string Failure = "The frame could not be drawn";
const std::string Shown
    = Failure + "\n\nPress OK to ignore the error and go on, or Cancel to end the program.";

// A main window with nothing in it.
const TFormLayout PlainLayout {"PlainForm", "Errors", {100, 100, 240, 120}, {}};

class TPlainForm : public TForm {
public:
    TPlainForm()
    {
        ReadLayout(PlainLayout, [] {});
    }
};

TPlainForm* Form = nullptr;

void OkGoesOn()
{
    Win32Dialogs::DialogAnswerer answerer(IDOK, 15);
    int ticksAfterAnswer = 0;
    int ticksWhileOpen = 0;
    TTimer timer;
    timer.SetInterval(50);
    timer.SetOnTimer([&](TObject*) {
        if (!Win32Dialogs::OpenDialogs(GetCurrentThreadId()).empty())
            ++ticksWhileOpen;
        if (!answerer.messages.empty() && ++ticksAfterAnswer == 3)
            Form->Close();
        if (answerer.messages.empty())
            throw std::runtime_error(Failure);
    });

    Check::RequireEqual(Application->Run(), 0, "exit status");
    Check::RequireEqual(answerer.messages, std::vector<std::string> {Shown}, "dialogs answered");
    Check::RequireEqual(answerer.mostOpenAtOnce, std::size_t {1}, "dialogs open at once");
    Check::RequireEqual(ticksWhileOpen, 0, "ticks run while the dialog was open");
    Check::RequireEqual(ticksAfterAnswer, 3, "ticks after the answer");
}

void CancelEnds()
{
    Win32Dialogs::DialogAnswerer answerer(IDCANCEL, 15);
    // Two timers that fail on every tick: the first one's handler waits in
    // the dialog, and the second one's errors come while it is open.
    int otherTicks = 0;
    const auto fail = [](TObject*) { throw std::runtime_error(Failure); };
    TTimer timer;
    timer.SetInterval(50);
    timer.SetOnTimer(fail);
    TTimer other;
    other.SetInterval(70);
    other.SetOnTimer([&](TObject* sender) {
        ++otherTicks;
        fail(sender);
    });

    Check::RequireEqual(Application->Run(), 1, "exit status");
    Check::RequireEqual(answerer.messages, std::vector<std::string> {Shown}, "dialogs answered");
    Check::RequireEqual(answerer.mostOpenAtOnce, std::size_t {1}, "dialogs open at once");
    Check::Require(otherTicks >= 2, "the other timer's errors never met the open dialog");
}

const Check::Case Cases[] = {
    {"okGoesOn", OkGoesOn},
    {"cancelEnds", CancelEnds},
};

} // namespace

// Each case ends the event loop for good, so each runs in a process of its
// own: the case to run is named on the command line.
int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.CreateForm(Form);
    if (Form == nullptr)
        return 1;
    return Check::Run("windows_error_dialog_test", Cases, argc, argv);
}
