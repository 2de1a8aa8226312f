#pragma once

#include "platform/tform.h"

#include <exception>
#include <memory>
#include <vector>

namespace Native {
class Application;
}

// The application object: owns the forms and runs the event loop. An error
// that escapes an event handler is shown to the user here.
class TApplication {
public:
    // Connects to the window system and sets the application icon; the
    // toolkit takes its own standard options from the command line. When
    // there is none to connect to, prints one line naming the display it
    // tried and ends the process with exit status 1.
    TApplication(int argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Builds a form of class TFormClass from its layout, fires its OnCreate
    // and creates its window-system window, still hidden; reference points to
    // it from then on (null if it could not be built). The first form made
    // becomes the main form, and closing it ends the program. Errors are
    // reported through HandleException().
    template <typename TFormClass> void CreateForm(TFormClass*& reference);

    // Shows the main form and runs the event loop until the main form is
    // closed or Terminate() is called; returns the program's exit status.
    int Run();

    // Ends the event loop; Run() then returns exitCode.
    void Terminate(int exitCode);

    // Shows the text of error (an std::exception, or one derived from it) in
    // a dialog, with its advice if it has any: OK goes on with the event
    // loop, Cancel ends the program with exit status 1. While the dialog is
    // open, further errors are not stacked on top of it.
    void HandleException(std::exception_ptr error);

private:
    void AdoptForm(std::unique_ptr<TForm> form);

    std::unique_ptr<Native::Application> FHandle;
    std::vector<std::unique_ptr<TForm>> FForms;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    int FExitCode = 0;
    bool FShowingException = false;
};

// The one application object, while it exists.
extern TApplication* Application;

template <typename TFormClass> void TApplication::CreateForm(TFormClass*& reference)
{
    reference = nullptr;
    std::unique_ptr<TFormClass> form;
    try {
        form = std::make_unique<TFormClass>();
        form->DoCreate();
    } catch (const std::exception&) {
        HandleException(std::current_exception());
        return;
    }
    reference = form.get();
    AdoptForm(std::move(form));
}
