#include "platform/qt/qt_native.h"
#include "platform/qt/qt_startup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <string>

namespace {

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
        SetIcon();
    }

    int Run() override { return QApplication::exec(); }

    void Quit(int exitCode) override { QCoreApplication::exit(exitCode); }

    bool ShowError(Native::Window* owner, const std::string& text, const std::string& details) override
    {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromStdString(text),
            QMessageBox::Ok | QMessageBox::Cancel, owner != nullptr ? QtHandle(owner).Widget() : nullptr);
        box.setInformativeText(QString::fromStdString(details));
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

    // QApplication keeps a reference to the argument count it is given, so
    // the count lives as long as it does (the vector is main's own).
    int FArgc;
    // Holds back what Qt says while it connects to the window system; if
    // it cannot, the program ends with one line instead of an abort.
    QtStartupGuard FStartupGuard;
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

std::string Native::ContextFailureAdvice(TContextStep step)
{
    switch (step) {
    case TContextStep::ChoosePixelFormat:
        return "The window system offers no pixel format the picture can be drawn in: OpenGL, "
               "double-buffered, with red, green, blue and depth bits. Install an OpenGL driver "
               "(Mesa's libglx-mesa0 and libgl1-mesa-dri, or your graphics card's); \"glxinfo\" "
               "(package mesa-utils) lists what the display offers.";
    case TContextStep::CreateContext:
        return "The window system would not create the OpenGL context: the display may offer no "
               "OpenGL (no GLX on the X server and no EGL), LIBGL_ALWAYS_INDIRECT may be set for a "
               "server that refuses indirect rendering, or the driver is broken. \"glxinfo -B\" "
               "(package mesa-utils) shows what the display offers.";
    case TContextStep::GetDC:
    case TContextStep::SetPixelFormat:
        break;
    }
    // Steps that Qt takes on its own, together with choosing the format.
    return "The window system could not prepare the drawing area for OpenGL. Check that an OpenGL "
           "driver is installed and works (\"glxinfo -B\", package mesa-utils).";
}
