#include "platform/qt/qt_native.h"
#include "platform/qt/qt_startup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>
#include <string>

namespace {

// The running application's icon, while there is one.
const QIcon* Icon = nullptr;

class QtApplication final : public Native::Application {
public:
    // Qt takes its standard options (-platform, -display, -style, ...) out
    // of the command line; the program ignores whatever else is there.
    QtApplication(int argc, char** argv)
        : FArgc(argc)
        , FApplication(FArgc, argv)
    {
        FStartupGuard.Release();
        // The application object alone decides when the program ends.
        QApplication::setQuitOnLastWindowClosed(false);
        // The menu entry that stands for the program: on Wayland its windows
        // carry this id, by which the desktop finds the entry's name and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(PYRAMID_DESKTOP_ID));
        Icon = &FIcon;
    }

    ~QtApplication() override { Icon = nullptr; }

    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    int Run() override
    {
        // Windows made from now on (a dialog without an owner) take it from
        // here; until the event loop runs, setting it sends nothing to the
        // windows that already have it.
        QApplication::setWindowIcon(FIcon);
        return QApplication::exec();
    }

    void Quit(int exitCode) override { QCoreApplication::exit(exitCode); }

    bool ShowError(Native::Window* owner, const std::string& text, const std::string& details) override
    {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromStdString(text),
            QMessageBox::Ok | QMessageBox::Cancel, owner != nullptr ? QtHandle(owner).Widget() : nullptr);
        box.setInformativeText(QString::fromStdString(details));
        return box.exec() == QMessageBox::Ok;
    }

private:
    // The application's icon: one image per size (the resource ":/MAINICON"),
    // each read as the PNG it is. Reading a file without naming its format
    // would have the image plugins loaded (and libjpeg with them) just to ask
    // them whether they know it.
    static QIcon LoadIcon()
    {
        const QDir images(QStringLiteral(":/MAINICON"));
        QIcon icon;
        for (const QString& name : images.entryList(QDir::Files)) {
            QImageReader reader(images.filePath(name), "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }

    // QApplication keeps a reference to the argument count it is given, so
    // the count lives as long as it does (the vector is main's own).
    int FArgc;
    // Holds back what Qt says while it connects to the window system; if
    // it cannot, the program ends with one line instead of an abort.
    QtStartupGuard FStartupGuard;
    QApplication FApplication;
    // Read once, when the application object starts; each form's window
    // gets it when it is made (QtApplicationIcon()).
    QIcon FIcon = LoadIcon();
};

} // namespace

QIcon QtApplicationIcon()
{
    return Icon != nullptr ? *Icon : QIcon();
}

std::unique_ptr<Native::Application> Native::CreateApplication(int argc, char** argv)
{
    return std::make_unique<QtApplication>(argc, argv);
}

void Native::ReportStartupFailure(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void Native::ShowInformation(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::string Native::ToolkitOptionsHelp()
{
    return "Qt's standard options (-platform, -display, -style, -qwindowgeometry, ...)\n"
           "are honoured.";
}

std::string Native::GraphicsSystemName()
{
    return "The window system";
}

std::string Native::ContextFailureRemedy(TContextStep step)
{
    switch (step) {
    case TContextStep::ChoosePixelFormat:
        return "Install an OpenGL driver (Mesa's libglx-mesa0 and libgl1-mesa-dri, or your graphics card's); "
               "\"glxinfo\" (package mesa-utils) lists what the display offers.";
    case TContextStep::CreateContext:
        return "The display may offer no OpenGL (no GLX on the X server and no EGL), LIBGL_ALWAYS_INDIRECT "
               "may "
               "be set for a server that refuses indirect rendering, or the driver is broken. \"glxinfo -B\" "
               "(package mesa-utils) shows what the display offers.";
    case TContextStep::GetDC:
    case TContextStep::SetPixelFormat:
        break;
    }
    // Steps that Qt takes on its own, together with choosing the format.
    return "Check that an OpenGL driver is installed and works (\"glxinfo -B\", package mesa-utils).";
}
