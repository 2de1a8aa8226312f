#include "platform/tapplication.h"

#include <QDir>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

TApplication* Application = nullptr;

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// The one line printed when the toolkit cannot reach a window system, for
// the values of DISPLAY and WAYLAND_DISPLAY (null when unset).
std::string NoDisplayMessage(const char* display, const char* waylandDisplay)
{
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (!set(display) && !set(waylandDisplay))
        return "Could not open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string names;
    if (set(display))
        names = display;
    if (set(waylandDisplay))
        names += (names.empty() ? "" : " or ") + std::string(waylandDisplay);
    return "Could not open the display " + names;
}

QtMessageHandler PreviousHandler = nullptr;
std::vector<HeldMessage> HeldMessages;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The only fatal error while the toolkit starts is that it found no
        // window system to talk to. Whatever it said before that is noise.
        const std::string line = NoDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    HeldMessages.push_back({type, context.category != nullptr ? context.category : "", text});
}

} // namespace

TApplication::StartupGuard::StartupGuard()
{
    HeldMessages.clear();
    PreviousHandler = qInstallMessageHandler(HoldStartupMessage);
}

void TApplication::StartupGuard::Release()
{
    qInstallMessageHandler(PreviousHandler);
    for (const HeldMessage& message : HeldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
    HeldMessages.clear();
}

TApplication::TApplication(int argc, char** argv)
    : FArgv {argc > 0 ? argv[0] : nullptr, nullptr}
    , FApplication(FArgc, FArgv)
{
    FStartupGuard.Release();
    // The main form alone decides when the program ends (see TForm).
    QApplication::setQuitOnLastWindowClosed(false);
    LoadIcon();
    Application = this;
}

void TApplication::LoadIcon()
{
    // One image per size, all offered to the window system.
    const QDir images(QStringLiteral(":/MAINICON"));
    QIcon icon;
    for (const QString& name : images.entryList(QDir::Files))
        icon.addFile(images.filePath(name));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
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
