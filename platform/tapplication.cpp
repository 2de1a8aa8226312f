#include "platform/tapplication.h"

#include <QMessageBox>

TApplication* Application = nullptr;

TApplication::TApplication(int argc, char** argv)
    : FArgv {argc > 0 ? argv[0] : nullptr, nullptr}
    , FApplication(FArgc, FArgv)
{
    // The main form alone decides when the program ends (see TForm).
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
}

TApplication::~TApplication()
{
    // Forms go first, while the toolkit they live in still exists.
    FForms.clear();
    Application = nullptr;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm* adopted = form.get();
    FForms.push_back(std::move(form));
    if (FMainForm == nullptr)
        FMainForm = adopted;
    try {
        adopted->CreateHandle();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

int TApplication::Run()
{
    if (FTerminated)
        return FExitCode;
    if (FMainForm == nullptr)
        return 1;
    FMainForm->show();
    const int status = QApplication::exec();
    return FTerminated ? FExitCode : status;
}

void TApplication::Terminate(int exitCode)
{
    if (FTerminated)
        return;
    FTerminated = true;
    FExitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

void TApplication::HandleException(const std::exception& error)
{
    if (FShowingException)
        return;
    FShowingException = true;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromUtf8(error.what()),
        QMessageBox::Ok | QMessageBox::Cancel, FMainForm);
    box.setInformativeText(QStringLiteral("Press OK to ignore the error and go on, "
                                          "or Cancel to end the program."));
    const int answer = box.exec();
    FShowingException = false;
    if (answer != QMessageBox::Ok)
        Terminate(1);
}

void DispatchEvent(const TNotifyEvent& handler, QObject* sender)
{
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        if (Application == nullptr)
            throw;
        Application->HandleException(error);
    }
}
