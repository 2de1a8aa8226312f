#include "platform/qt/qt_native.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler PreviousHandler = nullptr;
std::vector<HeldMessage> HeldMessages;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The only fatal error while the toolkit starts is that it found no
        // window system to talk to. Whatever it said before that is noise.
        Native::ReportStartupFailure(
            NoDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")));
        std::_Exit(1);
    }
    HeldMessages.push_back({type, context.category != nullptr ? context.category : "", text});
}

// Holds back the toolkit's messages while it connects to the window system;
// if it cannot, the program ends with one line instead of an abort.
// Installed before the toolkit object is built.
class StartupGuard {
public:
    StartupGuard()
    {
        HeldMessages.clear();
        PreviousHandler = qInstallMessageHandler(HoldStartupMessage);
    }

    // Puts the previous message handler back and passes on what was held.
    void Release()
    {
        qInstallMessageHandler(PreviousHandler);
        for (const HeldMessage& message : HeldMessages) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
            qt_message_output(message.type, context, message.text);
        }
        HeldMessages.clear();
    }
};

class QtApplication final : public Native::Application {
public:
    // The program takes no arguments; only argv[0] is passed on to Qt.
    QtApplication(int argc, char** argv)
        : FArgv {argc > 0 ? argv[0] : nullptr, nullptr}
        , FApplication(FArgc, FArgv)
    {
        FStartupGuard.Release();
        // The application object alone decides when the program ends.
        QApplication::setQuitOnLastWindowClosed(false);
        SetIcon();
    }

    int Run() override { return QApplication::exec(); }

    void Quit(int exitCode) override { QCoreApplication::exit(exitCode); }

    bool ShowError(Native::Window* owner, const std::string& text, const std::string& advice) override
    {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromStdString(text),
            QMessageBox::Ok | QMessageBox::Cancel, owner != nullptr ? QtHandle(owner).Widget() : nullptr);
        box.setInformativeText(QString::fromStdString(advice));
        return box.exec() == QMessageBox::Ok;
    }

private:
    // One image per size (the resource ":/MAINICON"), all offered to the
    // window system.
    static void SetIcon()
    {
        const QDir images(QStringLiteral(":/MAINICON"));
        QIcon icon;
        for (const QString& name : images.entryList(QDir::Files))
            icon.addFile(images.filePath(name));
        if (!icon.isNull())
            QApplication::setWindowIcon(icon);
    }

    // QApplication keeps references to the argument count and vector it is
    // given, so they live as long as it does.
    int FArgc = 1;
    char* FArgv[2] = {};
    StartupGuard FStartupGuard;
    QApplication FApplication;
};

} // namespace

std::unique_ptr<Native::Application> Native::CreateApplication(int argc, char** argv)
{
    return std::make_unique<QtApplication>(argc, argv);
}

void Native::ReportStartupFailure(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}
