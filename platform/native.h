#pragma once

// The primitives a window-system back-end supplies: platform/qt/ on Qt 6,
// platform/win32/ on the Win32 API, platform/web/ in a web page, one of them
// chosen when the program is configured; and platform/test/, whose windows
// and clock the tests drive. Each back-end is a library of its own, linked
// after the components (TApplication, TForm, TButton, TTimer,
// TOpenGLControl), which are written against these and keep every rule that
// belongs to no toolkit: a back-end only does what it is told.
//
// Places and sizes are in the layout's logical pixels, those of a screen at
// 100 %; a back-end scales them to the screen it draws on. Only a drawing
// area's DeviceSize() counts device pixels.

#include "platform/layout.h"
#include "platform/pixel_format.h"
#include "platform/placement.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Native {

// What a back-end throws when the window system will not make what it is
// asked for (a window, a control, a timer). Its text is the system's own
// reason, empty where the system gave none; the component that asked raises
// the error the user sees, which names what it asked for.
class ERefused : public std::runtime_error {
public:
    explicit ERefused(const std::string& reason)
        : std::runtime_error(reason)
    {
    }
    std::string Reason() const { return what(); }
};

// What a screen reader is told a window or control is.
enum class TAccessibleRole {
    Frame, // a top-level window, named by its caption
    PushButton, // named by its caption, pressed by its action
    Picture, // a picture, still or moving: spoken as an image
};

// What a screen reader is told of a window or control: what it is, its name
// and what it shows, and the language these are in (a BCP 47 tag; empty
// where it is that of the window the control is in).
struct TAccessible {
    TAccessibleRole Role = TAccessibleRole::Frame;
    std::string Name;
    std::string Description;
    std::string Language;
};

// A top-level window with its client area, hidden until shown.
class Window {
public:
    virtual ~Window() = default;
    virtual void Show() = 0;
    virtual bool Visible() const = 0;
    // Asks the window to close, as its close button does.
    virtual void Close() = 0;
    virtual TSize ClientSize() const = 0;
    // The window's frame on the screen, as far as the window system knows
    // it: where a window manager has not framed the window (yet), its
    // client area's size at the frame's place.
    virtual TBounds Frame() const = 0;
    // Moves the frame's top-left corner to left, top; its size stays.
    virtual void MoveFrame(int left, int top) = 0;
};

// A form's window, with the caption and place its layout gives, and what a
// screen reader is told of it. closed is
// called once the window has been closed (by the user or by Close()).
// framed is called whenever a window manager's frame around the shown
// window becomes known or changes its size; where the frame is known before
// the window is shown, it is never called.
std::unique_ptr<Window> CreateFormWindow(const TFormLayout& layout, const TAccessible& accessible,
    std::function<void()> closed, std::function<void()> framed);

// The part of the screen on which frame (mostly) lies that windows may use:
// that screen without its panels and docks.
TBounds AvailableArea(const TBounds& frame);

// A control of a form: a native child window of the form's.
class Control {
public:
    virtual ~Control() = default;
};

class Button : public Control { };

// A push button in parent at the layout's place, with its caption, and what
// a screen reader is told of it; clicked is called on every press, by
// pointer, key or a screen reader's action: Space, Return and the keypad's
// Enter press the button that has the keyboard's focus.
std::unique_ptr<Button> CreatePushButton(Window& parent, const TComponentLayout& layout,
    const TAccessible& accessible, std::function<void()> clicked);

// An OpenGL drawing area: a native child window of its own, with at most one
// context. Its context is set up in two calls, so that the component judges
// the pixel format the system offers between them.
class GLArea : public Control {
public:
    // The first steps of setting up the context: the area's device context,
    // where the system has one, and the pixel format the system offers for
    // requested, put in offered. Returns the step that failed, or nothing.
    virtual std::optional<TContextFailure> ChoosePixelFormat(
        const TPixelFormat& requested, TPixelFormat& offered)
        = 0;
    // The last steps, once a format has been offered: gives it to the area's
    // window and creates the context, not current. Returns the step that
    // failed, or nothing.
    virtual std::optional<TContextFailure> CreateContext() = 0;
    // Makes the context current on the calling thread.
    virtual bool MakeCurrent() = 0;
    // The area's size in device pixels. When it changes (the area moved to
    // a screen of another scale, say), the area is painted.
    virtual TSize DeviceSize() const = 0;
    // Whether a frame presented now can be seen: the area is shown, and its
    // form neither hidden nor minimised.
    virtual bool CanPresent() const = 0;
    // Presents the back buffer of the context.
    virtual void SwapBuffers() = 0;
    // Says what the area shows from now on, tells screen readers that this
    // has changed, and has them say it then, though the keyboard's focus is
    // elsewhere (on the button that started the animation, say), where the
    // system offers a way to.
    virtual void SetDescription(const std::string& description) = 0;
};

// A drawing area in parent at bounds, and what a screen reader is told of
// it. paint is called whenever the window system asks the area to paint
// itself.
std::unique_ptr<GLArea> CreateGLArea(
    Window& parent, const TBounds& bounds, const TAccessible& accessible, std::function<void()> paint);

// A periodic timer of the window system, delivered by the event loop of the
// thread that made it.
class SystemTimer {
public:
    virtual ~SystemTimer() = default;
    // Starts ticking every milliseconds (above 0) from now, replacing any
    // running period; throws ERefused when the system has no timer to give.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
};

// tick is called on every tick; lost, with the system's reason, if the
// system takes back a running timer, which then ticks no more.
std::unique_ptr<SystemTimer> CreateSystemTimer(
    std::function<void()> tick, const std::function<void(const std::string& reason)>& lost);

// The connection to the window system and its event loop.
class Application {
public:
    virtual ~Application() = default;
    // Runs the event loop until Quit(); returns its exit code.
    virtual int Run() = 0;
    virtual void Quit(int exitCode) = 0;
    // Shows an error in a dialog over owner (if any) with OK and Cancel,
    // the details beneath the text; true when the user chose OK.
    virtual bool ShowError(Window* owner, const std::string& text, const std::string& details) = 0;
};

// Connects to the window system and sets the application's icon. The
// toolkit takes its own standard options from the command line. When there
// is no window system to connect to, prints one line saying why and ends the
// process with exit status 1.
std::unique_ptr<Application> CreateApplication(int argc, char** argv);

// The words of the advice the user gets when a drawing area's context cannot
// be set up (the components say what went wrong, and then what can be done):
// what the user calls the system that offers pixel formats and makes
// contexts ("Windows", say), and what can be done when step failed.
std::string GraphicsSystemName();
std::string ContextFailureRemedy(TContextStep step);

// A shared library loaded by name, as the system's loader finds it.
class Library {
public:
    virtual ~Library() = default;
    // The address of an exported symbol, or null.
    virtual void* Symbol(const char* name) = 0;
};

// Null when the library cannot be loaded.
std::unique_ptr<Library> OpenLibrary(const char* name);

// Tells the user why the program could not start, before any window exists.
void ReportStartupFailure(const std::string& line);

// Shows text outside any window (the answer to --help, say).
void ShowInformation(const std::string& text);

// A line on the toolkit's own command-line options, or nothing where it
// takes none.
std::string ToolkitOptionsHelp();

} // namespace Native
