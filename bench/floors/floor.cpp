// pyramid_floor: the least a program can do to show what pyramid shows, for
// the benchmark to measure pyramid against. Plain Xlib and GLX, no toolkit:
//
// - the form's window "Form1" at its designed place and size, with the
//   properties the probe and a window manager look for (_NET_WM_PID,
//   WM_DELETE_WINDOW) and nothing more: no icon;
// - the drawing area's window at its place, with a context of the same
//   attributes (double-buffered RGBA, 8 bits a colour, 16 depth bits, no
//   alpha or stencil), made current and given its viewport on the first
//   expose, as the drawing area does;
// - a plain window in the button's place: a click on it (press and release)
//   starts the clock;
// - every 100 ms from the click, the program's own frame (DrawPyramidFrame
//   and AdvancePose, through a table of GL and GLU functions loaded at
//   start-up as the program loads its own) and a buffer swap.
//
// It exits with status 0 when asked to close, as a window manager's close
// button asks; it prints nothing unless something fails.

#include "bench/floors/floor_common.h"
#include "mainwindow/unit1.h"
#include "platform/floating_point.h"
#include "platform/gl_binding.h"
#include "render/pyramid_frame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/glx.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

const char* const FloorName = "pyramid_floor";

namespace {

// The GLX functions the floor calls itself.
struct GLXFunctions {
    GLXFBConfig* (*ChooseFBConfig)(Display*, int, const int*, int*);
    XVisualInfo* (*GetVisualFromFBConfig)(Display*, GLXFBConfig);
    GLXContext (*CreateNewContext)(Display*, GLXFBConfig, int, GLXContext, Bool);
    Bool (*MakeCurrent)(Display*, GLXDrawable, GLXContext);
    void (*SwapBuffers)(Display*, GLXDrawable);
    void (*DestroyContext)(Display*, GLXContext);
};

// The functions of a library loaded with Open().
SymbolLookup SymbolsOf(void* library)
{
    return [library](const char* name) { return dlsym(library, name); };
}

void* Open(const char* name)
{
    void* library = dlopen(name, RTLD_NOW);
    if (library == nullptr)
        Fail(std::string("cannot load ") + name);
    return library;
}

GLXFunctions LoadGLX(const SymbolLookup& libGL)
{
    GLXFunctions glx {};
    Resolve(libGL, "glXChooseFBConfig", glx.ChooseFBConfig);
    Resolve(libGL, "glXGetVisualFromFBConfig", glx.GetVisualFromFBConfig);
    Resolve(libGL, "glXCreateNewContext", glx.CreateNewContext);
    Resolve(libGL, "glXMakeCurrent", glx.MakeCurrent);
    Resolve(libGL, "glXSwapBuffers", glx.SwapBuffers);
    Resolve(libGL, "glXDestroyContext", glx.DestroyContext);
    return glx;
}

constexpr long Period = 100'000'000; // nanoseconds

timespec Monotonic()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec Plus(timespec time, long nanoseconds)
{
    time.tv_nsec += nanoseconds;
    time.tv_sec += time.tv_nsec / 1'000'000'000;
    time.tv_nsec %= 1'000'000'000;
    return time;
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

class Floor {
public:
    Floor();
    // Handles events and ticks until the form is asked to close.
    void Run();

private:
    void ChooseFormat();
    void MakeForm();
    void MakeArea();
    void MakeButton();
    Window MakeChild(Window parent, const TBounds& bounds, Visual* visual, int depth, unsigned long valueMask,
        XSetWindowAttributes& attributes);
    // False once the form has been asked to close.
    bool Handle(const XEvent& event);
    void Arm();
    void Tick();

    void* FLibGL;
    GLFunctions FGL;
    GLXFunctions FGLX;
    Display* FDisplay;
    int FScreen;
    GLXFBConfig FConfig = nullptr;
    XVisualInfo* FVisual = nullptr;
    Window FForm = None;
    Window FArea = None;
    Window FButton = None;
    Atom FDeleteWindow = None;
    GLXContext FContext = nullptr;
    int FTimer = -1;
    timespec FDue {};

    float FAngle = 0.0f;
    float FAxisX = 0.0f;
    float FAxisY = 0.0f;
    int FWidth = Unit1Layout.Bounds.Width;
    int FHeight = Unit1Layout.Bounds.Height;
    bool FCurrent = false;
    bool FPressed = false;
    bool FRunning = false;
    bool FViewable = false;
};

Floor::Floor()
    : FLibGL(Open(OpenGLLibraryName))
    , FGL(LoadFrameFunctions(SymbolsOf(FLibGL), SymbolsOf(Open(GLULibraryName))))
    , FGLX(LoadGLX(SymbolsOf(FLibGL)))
    , FDisplay(XOpenDisplay(nullptr))
    , FScreen(FDisplay != nullptr ? DefaultScreen(FDisplay) : 0)
{
    if (FDisplay == nullptr)
        Fail("cannot open the display");
    ChooseFormat();
    MakeForm();
    MakeArea();
    MakeButton();
    XMapSubwindows(FDisplay, FForm);
    XMapWindow(FDisplay, FForm);
    XFlush(FDisplay);
    FTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (FTimer < 0)
        Fail("no timer");
}

// The drawing area's pixel format: double-buffered RGBA on a window, 8 bits
// a colour, 16 depth bits, no alpha or stencil.
void Floor::ChooseFormat()
{
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
        GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
        GLX_ALPHA_SIZE, 0, GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE, 0, None};
    int count = 0;
    GLXFBConfig* configs = FGLX.ChooseFBConfig(FDisplay, FScreen, attributes, &count);
    if (configs == nullptr || count == 0)
        Fail("no pixel format");
    FConfig = configs[0];
    XFree(configs);
    FVisual = FGLX.GetVisualFromFBConfig(FDisplay, FConfig);
    if (FVisual == nullptr)
        Fail("no visual for the pixel format");
}

Window Floor::MakeChild(Window parent, const TBounds& bounds, Visual* visual, int depth,
    unsigned long valueMask, XSetWindowAttributes& attributes)
{
    return XCreateWindow(FDisplay, parent, bounds.Left, bounds.Top, static_cast<unsigned>(bounds.Width),
        static_cast<unsigned>(bounds.Height), 0, depth, InputOutput, visual, valueMask, &attributes);
}

// The top-level window at the layout's place, with its caption, the pid and
// the close protocol.
void Floor::MakeForm()
{
    const TBounds bounds = Unit1Layout.Bounds;
    XSetWindowAttributes attributes {};
    attributes.background_pixel = 0xEFEFEF;
    attributes.event_mask = StructureNotifyMask;
    FForm = MakeChild(RootWindow(FDisplay, FScreen), bounds, DefaultVisual(FDisplay, FScreen),
        DefaultDepth(FDisplay, FScreen), CWBackPixel | CWEventMask, attributes);
    const std::string caption(Unit1Layout.Caption);
    XStoreName(FDisplay, FForm, caption.c_str());
    XSizeHints hints {};
    hints.flags = PPosition | PSize;
    hints.x = bounds.Left;
    hints.y = bounds.Top;
    hints.width = bounds.Width;
    hints.height = bounds.Height;
    XSetWMNormalHints(FDisplay, FForm, &hints);
    FDeleteWindow = XInternAtom(FDisplay, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(FDisplay, FForm, &FDeleteWindow, 1);
    const auto pid = static_cast<unsigned long>(getpid());
    XChangeProperty(FDisplay, FForm, XInternAtom(FDisplay, "_NET_WM_PID", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

// The drawing area's window, in the pixel format's own visual, and its
// context (not current).
void Floor::MakeArea()
{
    XSetWindowAttributes attributes {};
    attributes.colormap
        = XCreateColormap(FDisplay, RootWindow(FDisplay, FScreen), FVisual->visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.event_mask = ExposureMask;
    FArea = MakeChild(FForm, BoundsOf(Unit1Layout, TComponentKind::OpenGLControl), FVisual->visual,
        FVisual->depth, CWColormap | CWBorderPixel | CWEventMask, attributes);
    FContext = FGLX.CreateNewContext(FDisplay, FConfig, GLX_RGBA_TYPE, nullptr, True);
    XFree(FVisual);
    FVisual = nullptr;
    if (FContext == nullptr)
        Fail("no context");
}

// A plain window in the button's place, in the button's colour.
void Floor::MakeButton()
{
    XSetWindowAttributes attributes {};
    attributes.background_pixel = 0xFFFF80;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
    FButton
        = MakeChild(FForm, BoundsOf(Unit1Layout, TComponentKind::Button), DefaultVisual(FDisplay, FScreen),
            DefaultDepth(FDisplay, FScreen), CWBackPixel | CWEventMask, attributes);
}

void Floor::Run()
{
    for (;;) {
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            if (!Handle(event)) {
                FGLX.MakeCurrent(FDisplay, None, nullptr);
                FGLX.DestroyContext(FDisplay, FContext);
                XCloseDisplay(FDisplay);
                return;
            }
        }
        pollfd fds[2] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {FTimer, POLLIN, 0}};
        poll(fds, 2, -1);
        std::uint64_t expirations = 0;
        if ((fds[1].revents & POLLIN) != 0 && read(FTimer, &expirations, sizeof expirations) > 0)
            Tick();
    }
}

bool Floor::Handle(const XEvent& event)
{
    switch (event.type) {
    case Expose:
        // The area's paint: its context made current, and given the area's
        // viewport the first time.
        if (event.xexpose.window == FArea && !FCurrent) {
            FCurrent = FGLX.MakeCurrent(FDisplay, FArea, FContext);
            const TBounds area = BoundsOf(Unit1Layout, TComponentKind::OpenGLControl);
            if (FCurrent)
                FGL.glViewport(0, 0, area.Width, area.Height);
        }
        break;
    case ButtonPress:
        FPressed = event.xbutton.window == FButton && event.xbutton.button == Button1;
        break;
    case ButtonRelease:
        // A click: the clock starts, its first tick a period from now.
        if (FPressed && event.xbutton.button == Button1 && !FRunning) {
            FDue = Plus(Monotonic(), Period);
            Arm();
            FRunning = true;
        }
        FPressed = false;
        break;
    case ConfigureNotify:
        FWidth = event.xconfigure.width;
        FHeight = event.xconfigure.height;
        break;
    case MapNotify:
        FViewable = true;
        break;
    case UnmapNotify:
        FViewable = false;
        break;
    case ClientMessage:
        return static_cast<Atom>(event.xclient.data.l[0]) != FDeleteWindow;
    default:
        break;
    }
    return true;
}

// The timer goes off once, when the next tick is due.
void Floor::Arm()
{
    const itimerspec once {{0, 0}, FDue};
    timerfd_settime(FTimer, TFD_TIMER_ABSTIME, &once, nullptr);
}

void Floor::Tick()
{
    // The next tick is due a period after this one, or a period from now if
    // that has passed already: ticks that fell due while a frame was drawn
    // are not made up.
    FDue = Plus(FDue, Period);
    const timespec now = Monotonic();
    if (Before(FDue, now))
        FDue = Plus(now, Period);
    Arm();
    if (!FCurrent)
        return;
    DrawPyramidFrame(FGL, FAngle, FAxisX, FAxisY, static_cast<double>(FWidth) / static_cast<double>(FHeight));
    AdvancePose(FAngle, FAxisX, FAxisY, 1.0);
    if (FViewable)
        FGLX.SwapBuffers(FDisplay, FArea);
}

} // namespace

int main()
{
    MaskFloatingPointExceptions();
    Floor floor;
    floor.Run();
    return 0;
}
