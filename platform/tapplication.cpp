#include "platform/tapplication.h"

#include "platform/native.h"

#include <exception>
#include <string>
#include <utility>

TApplication* Application = nullptr;

TApplication::TApplication(int argc, char** argv)
    : FHandle(Native::CreateApplication(argc, argv))
{
    SetErrorSink([this](std::exception_ptr error) { HandleException(std::move(error)); });
    Application = this;
}

TApplication::~TApplication()
{
    SetErrorSink(nullptr);
    // Forms go first, while the window system they live in is still there.
    FForms.clear();
    Application = nullptr;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm* adopted = form.get();
    FForms.push_back(std::move(form));
    if (FMainForm == nullptr) {
        FMainForm = adopted;
        adopted->SetOnClosed([this] { Terminate(0); });
    }
    try {
        adopted->CreateHandle();
    } catch (const std::exception&) {
        HandleException(std::current_exception());
    }
}

int TApplication::Run()
{
    if (FTerminated)
        return FExitCode;
    // Without a main window there is nothing to go on with, whatever the
    // user answered to the error that said so.
    if (FMainForm == nullptr || FMainForm->Handle() == nullptr)
        return 1;
    FMainForm->Show();
    const int status = FHandle->Run();
    return FTerminated ? FExitCode : status;
}

void TApplication::Terminate(int exitCode)
{
    if (FTerminated)
        return;
    FTerminated = true;
    FExitCode = exitCode;
    FHandle->Quit(exitCode);
}

void TApplication::HandleException(std::exception_ptr error)
{
    if (FShowingException)
        return;
    FShowingException = true;
    // The error's text; beneath it the advice and the system's reason, each
    // on a line of its own, then what the buttons do.
    std::string text;
    std::string details;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const EAdvisedError& advised) {
        text = advised.what();
        for (const std::string& line : {advised.Advice(), advised.Reason()})
            if (!line.empty())
                details += (details.empty() ? "" : "\n") + line;
        if (!details.empty())
            details += "\n\n";
    } catch (const std::exception& other) {
        text = other.what();
    }
    details += "Press OK to ignore the error and go on, or Cancel to end the program.";
    const bool goOn = FHandle->ShowError(FMainForm != nullptr ? FMainForm->Handle() : nullptr, text, details);
    FShowingException = false;
    if (!goOn)
        Terminate(1);
}
