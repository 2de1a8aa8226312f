/*
 * Starts a program, watches its window over an X connection and turns the damage reported there
 * into time-stamped frames. Start launches the command, waits for the form and then finds the
 * drawing area, and the other requests need the windows found that way. Events are handled only
 * inside Pump, which passes them to HandleEvent and grabs a frame once its damage has gone quiet.
 * Frame times, sizes and viewability therefore stand still between calls to Pump, even after
 * Resize, Minimise or Restore has returned.
 */
#include "bench/probe/watcher.h"

#include "bench/probe/probe_basics.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A frame is a run of damage with no gap this long (seconds) in it.
constexpr double FrameGap = 0.03;

// Global because an Xlib error handler gets no user data. GrabFrame clears it before its request
// and reads it afterwards.
bool xError = false;

// Replaces Xlib's default handler, which would end the probe on an error such as a request for a
// window that has just been destroyed.
int OnXError(Display*, XErrorEvent*)
{
    xError = true;
    return 0;
}

// Asks window to close, as a window manager's close button does.
void RequestClose(Display* display, Window window)
{
    // With an empty event mask the X server delivers the message to the client that created the
    // window.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Follows the shell's convention: an exit with 3 gives 3, an end by signal 9 gives 137.
int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The pixels of a 24-bit image as the X server gave them.
QImage ToQImage(XImage* image)
{
    QImage frame(image->width, image->height, QImage::Format_RGB32);
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF));
        }
    }
    return frame;
}

} // namespace

Watcher::Watcher()
    : FLayout(FormLayout())
{
    FDisplay = XOpenDisplay(nullptr);
    if (FDisplay == nullptr)
        Fail("cannot open the X display");
    XSetErrorHandler(OnXError);
    int major = 0;
    int minor = 0;
    int event = 0;
    int error = 0;
    if (!XDamageQueryExtension(FDisplay, &FDamageEventBase, &error))
        Fail("the X server has no DAMAGE extension");
    if (!XTestQueryExtension(FDisplay, &event, &error, &major, &minor))
        Fail("the X server has no XTEST extension");
    // Selected before a program is launched, so that the creation of its top-level windows is not
    // missed.
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
    XSync(FDisplay, False);
}

Watcher::~Watcher()
{
    XCloseDisplay(FDisplay);
}

void Watcher::Start(std::vector<char*> command, const std::string& log)
{
    Launch(std::move(command), log);
    WaitForWindow();
    FindDrawingArea();
}

void Watcher::Launch(std::vector<char*> command, const std::string& log)
{
    FLaunched = Now();
    FChild = fork();
    if (FChild < 0)
        Fail("fork failed");
    if (FChild == 0) {
        if (!log.empty()) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
        }
        // execvp needs a null pointer after the last argument.
        command.push_back(nullptr);
        execvp(command[0], command.data());
        // Reached only if execvp failed. _exit keeps the child from flushing stdio buffers copied
        // from the probe; the parent then sees status 127.
        _exit(127);
    }
}

// Each round empties the event queue, grabs a settled frame, checks the deadline, sleeps in poll
// and looks whether the child has ended. The condition is tested after each event, so a return on
// it can leave later events queued for the next call.
bool Watcher::Pump(double seconds, const std::function<bool()>& until)
{
    const double end = Now() + seconds;
    while (!until()) {
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            HandleEvent(event);
            if (until())
                return true;
        }
        const double now = Now();
        if (FGrabPending && now - FLastDamage >= FrameGap)
            GrabFrame();
        if (now >= end)
            return false;
        // Sleeps no longer than until the pending frame settles: with the last damage at 10.000 s
        // and the time now 10.010 s, at most 20 ms. Rounding up to whole milliseconds keeps the
        // loop from spinning on zero timeouts just before that moment.
        double wait = end - now;
        if (FGrabPending)
            wait = std::min(wait, FLastDamage + FrameGap - now);
        pollfd fd {ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&fd, 1, std::max(0, static_cast<int>(std::ceil(wait * 1000))));
        int status = 0;
        if (FChild > 0 && waitpid(FChild, &status, WNOHANG) == FChild) {
            std::printf("exit_status %d\n", ExitCode(status));
            std::printf("crashed 1\n");
            std::fflush(stdout);
            std::exit(1);
        }
    }
    return true;
}

void Watcher::HandleEvent(XEvent& event)
{
    const double now = Now();
    if (event.type == FDamageEventBase + XDamageNotify) {
        const auto& damage = reinterpret_cast<XDamageNotifyEvent&>(event);
        // The damage object reports only when its region goes from empty to non-empty, so without
        // emptying it here no further damage would be reported.
        XDamageSubtract(FDisplay, damage.damage, None, None);
        if (damage.drawable == FArea) {
            // Damage at 5.000, 5.010 and 5.032 s is one frame stamped 5.000, as each gap is under
            // 0.03 s; damage at 5.100 s begins the next.
            if (FLastDamage < 0 || now - FLastDamage >= FrameGap)
                FFrames.push_back(now);
            FLastDamage = now;
            // The first damage to the form after it was mapped counts as the moment it was shown.
            FGrabPending = true;
        } else if (damage.drawable == FForm && FMapped > 0 && FShown == 0) {
            FShown = now;
        }
        return;
    }
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent == DefaultRootWindow(FDisplay))
            FMadeSinceLaunch.push_back(event.xcreatewindow.window);
        if (event.xcreatewindow.parent == DefaultRootWindow(FDisplay)
            && !event.xcreatewindow.override_redirect) {
            const Window window = event.xcreatewindow.window;
            // A window manager may move the window into a frame of its own, after which the root
            // window's events no longer cover it; this selection still does.
            XSelectInput(FDisplay, window, StructureNotifyMask | PropertyChangeMask);
            FTopLevels.emplace_back(window, XDamageCreate(FDisplay, window, XDamageReportNonEmpty));
        }
        break;
    case MapNotify:
        // The first window mapped with the caption becomes the form; later ones with the same
        // caption are ignored.
        if (FForm == None && WindowName(event.xmap.window) == FLayout.caption) {
            FForm = event.xmap.window;
            FMapped = now;
        }
        if (event.xmap.window == FForm)
            FFormViewable = true;
        break;
    case UnmapNotify:
        if (event.xunmap.window == FForm)
            FFormViewable = false;
        break;
    case ConfigureNotify:
        // Moves and repeated reports of the same size add no entry to FSizes.
        if (event.xconfigure.window == FForm
            && (event.xconfigure.width != FWidth || event.xconfigure.height != FHeight)) {
            FWidth = event.xconfigure.width;
            FHeight = event.xconfigure.height;
            FSizes.push_back({now, FWidth, FHeight});
        }
        break;
    default:
        break;
    }
}

void Watcher::WaitForWindow()
{
    Pump(30, [this] { return FShown > 0; });
    if (FShown == 0)
        Fail("the window " + FLayout.caption + " was not shown within 30 s");
    XWindowAttributes attributes;
    XGetWindowAttributes(FDisplay, FForm, &attributes);
    FWidth = attributes.width;
    FHeight = attributes.height;
    // Gives CurrentSize an entry to return even if no ConfigureNotify has come.
    FSizes.push_back({FShown, FWidth, FHeight});
    FFormViewable = attributes.map_state == IsViewable;
    // Asks up to 100 times, about 10 ms apart, so a property that is set a little late is still
    // found.
    for (int i = 0; i < 100 && FPid == 0; ++i) {
        FPid = WindowPid(FForm);
        if (FPid == 0)
            Pump(0.01);
    }
    if (FPid == 0)
        Fail("the window " + FLayout.caption + " has no _NET_WM_PID");
    // Top-level windows other than the form are of no more interest.
    for (auto& [window, damage] : FTopLevels)
        if (window != FForm)
            XDamageDestroy(FDisplay, damage);
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), NoEventMask);
}

// Looks at direct children only, and both sides must match exactly. If several match, the last one
// listed, which is the topmost, is returned.
Window Watcher::AreaChild(Window parent) const
{
    Window found = None;
    Window root = None;
    Window grandparent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(FDisplay, parent, &root, &grandparent, &children, &count))
        return None;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(FDisplay, children[i], &attributes) != 0
            && attributes.width == FLayout.area.Width && attributes.height == FLayout.area.Height)
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

void Watcher::FindDrawingArea()
{
    // The drawing area is the form's child window of the area's size; under
    // Wine, the child of that size of a top-level window made since the
    // launch (Wine's off-screen window: the frames never reach the screen
    // there, but each buffer swap still writes into the area's window).
    FArea = AreaChild(FForm);
    for (const Window window : FMadeSinceLaunch) {
        if (FArea != None)
            break;
        if (window != FForm)
            FArea = AreaChild(window);
    }
    if (FArea == None)
        Fail("the drawing area's window (" + std::to_string(FLayout.area.Width) + " x "
            + std::to_string(FLayout.area.Height) + ") was not found");
    XSelectInput(FDisplay, FArea, StructureNotifyMask);
    XDamageCreate(FDisplay, FArea, XDamageReportNonEmpty);
    XSync(FDisplay, False);
}

void Watcher::GrabFrame()
{
    // Cleared before the early return too, or Pump would try the same frame again on every round.
    FGrabPending = false;
    if (!FCheck || !FFormViewable)
        return;
    xError = false;
    XImage* image = XGetImage(FDisplay, FArea, 0, 0, static_cast<unsigned>(FLayout.area.Width),
        static_cast<unsigned>(FLayout.area.Height), AllPlanes, ZPixmap);
    // Makes sure that any error from the request has reached OnXError before the flag is read.
    XSync(FDisplay, False);
    if (image == nullptr || xError) {
        ++FUnreadable;
        if (image != nullptr)
            XDestroyImage(image);
        return;
    }
    const QImage frame = ToQImage(image);
    XDestroyImage(image);
    FCheck(frame, FLastDamage);
}

std::string Watcher::WindowName(Window window) const
{
    char* name = nullptr;
    std::string result;
    if (XFetchName(FDisplay, window, &name) && name != nullptr) {
        result = name;
        XFree(name);
    }
    return result;
}

pid_t Watcher::WindowPid(Window window) const
{
    const Atom atom = XInternAtom(FDisplay, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(
            FDisplay, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data != nullptr) {
        // Xlib hands back 32-bit items as an array of long, whatever the size of long, hence the
        // cast to unsigned long.
        if (items == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

void Watcher::PointAtButton()
{
    int x = 0;
    int y = 0;
    Window child = None;
    // XTEST takes screen coordinates, so the button's middle is translated from the form's to the
    // root window's. A button at Left 20 with Width 80 is aimed at x = 60 within the form.
    XTranslateCoordinates(FDisplay, FForm, DefaultRootWindow(FDisplay),
        FLayout.button.Left + FLayout.button.Width / 2, FLayout.button.Top + FLayout.button.Height / 2, &x,
        &y, &child);
    XTestFakeMotionEvent(FDisplay, -1, x, y, CurrentTime);
    XSync(FDisplay, False);
    Pump(0.3);
}

// The press lands wherever the pointer is, so PointAtButton has to come first.
void Watcher::Click()
{
    XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
    XSync(FDisplay, False);
    XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
    XSync(FDisplay, False);
}

void Watcher::Resize(int width, int height)
{
    XResizeWindow(FDisplay, FForm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(FDisplay, False);
}

void Watcher::Minimise()
{
    XIconifyWindow(FDisplay, FForm, DefaultScreen(FDisplay));
    XSync(FDisplay, False);
}

void Watcher::Restore()
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = FForm;
    event.xclient.message_type = XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks, because that is where a window manager
    // listens for such requests.
    XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(FDisplay, False);
}

int Watcher::CloseAndWait(double seconds)
{
    RequestClose(FDisplay, FForm);
    const double deadline = Now() + seconds;
    int status = 0;
    // Polls here instead of calling Pump, which would report the expected exit as a crash and end
    // the probe.
    while (Now() < deadline) {
        if (waitpid(FChild, &status, WNOHANG) == FChild)
            return ExitCode(status);
        usleep(10000);
    }
    // The child may be a wrapper around the program, and killing the wrapper alone would leave the
    // program running. The last waitpid then reaps the child.
    kill(FPid, SIGKILL);
    kill(FChild, SIGKILL);
    waitpid(FChild, &status, 0);
    return -1;
}
