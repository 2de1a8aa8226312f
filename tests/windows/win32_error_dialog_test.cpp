// The application object's error dialog as the Win32 back-end shows it: a
// system message box over the main form, with the error's text, the details
// beneath it, and OK and Cancel, which really answer: OK goes on with the
// event loop, Cancel ends the program with status 1. The rules around it (no
// dialog stacked on an open one, no tick run inside the one waiting in the
// dialog, the details' form) are components_test's.

#include "platform/tapplication.h"
#include "platform/ttimer.h"
#include "platform/win32/win32_native.h"
#include "tests/support/check.h"
#include "tests/support/plain_form.h"
#include "tests/windows/dialogs.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string Failure = "The frame could not be drawn";
const std::string Shown
    = Failure + "\n\nPress OK to ignore the error and go on, or Cancel to end the program.";

TPlainForm* Form = nullptr;

void OkGoesOn()
{
    Win32Dialogs::DialogAnswerer answerer(IDOK);
    int ticksAfterAnswer = 0;
    TTimer timer;
    timer.SetInterval(50);
    timer.SetOnTimer([&](TObject*) {
        if (answerer.messages.empty())
            throw std::runtime_error(Failure);
        if (++ticksAfterAnswer == 3)
            Form->Close();
    });

    Check::RequireEqual(Application->Run(), 0, "exit status");
    Check::RequireEqual(answerer.messages, std::vector<std::string> {Shown}, "dialogs answered");
    Check::Require(answerer.owners == std::vector<HWND> {Win32Handle(Form->Handle()).Handle()},
        "the dialog is not over the form");
    Check::RequireEqual(ticksAfterAnswer, 3, "ticks after the answer");
}

void CancelEnds()
{
    Win32Dialogs::DialogAnswerer answerer(IDCANCEL);
    TTimer timer;
    timer.SetInterval(50);
    timer.SetOnTimer([](TObject*) { throw std::runtime_error(Failure); });

    Check::RequireEqual(Application->Run(), 1, "exit status");
    Check::RequireEqual(answerer.messages, std::vector<std::string> {Shown}, "dialogs answered");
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
    return Check::Run("win32_error_dialog_test", Cases, argc, argv);
}
