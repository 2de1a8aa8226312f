// pyramid_probe: watches pyramid from outside, as another X client and
// through /proc, and prints what it measured as "key value" lines.
//
//   pyramid_probe timing [--idle S] [--ticks N] [--log FILE] -- COMMAND...
//   pyramid_probe soak   [--seconds S] [--log FILE] -- COMMAND...
//   pyramid_probe storm  [--resizes N] [--cycles N] [--log FILE] -- COMMAND...
//
// COMMAND starts the program (possibly under /usr/bin/time). The probe finds
// its window "Form1" by watching the root window, learns the program's pid
// from the window's _NET_WM_PID, and sees every frame the program presents
// through the DAMAGE extension on the drawing area's X window: a buffer swap
// writes the frame into that window, which the X server reports as damage.
// The probe presses the button with XTEST, the way xdotool does, and closes
// the window with WM_DELETE_WINDOW, the way a window manager does. CPU time
// comes from /proc/PID/task/*/schedstat (nanoseconds), resident memory from
// /proc/PID/status.
//
// In storm mode it also reads each frame's pixels back from the X server and
// checks that the pyramid in them was projected with the aspect ratio of the
// window's size at the time (see the aspect check below). A window manager must be
// running, or minimising does nothing.

#include "tests/support/pyramid_model.h"

#include <QColor>
#include <QPolygonF>
#include <QSize>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- clock

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "pyramid_probe: %s\n", message.c_str());
    std::exit(2);
}

// ---------------------------------------------------------------- /proc

struct ProcessSample {
    double cpuSeconds = 0; // all threads, from schedstat
    long switches = 0; // voluntary + involuntary context switches, all threads
    int threads = 0;
};

ProcessSample SampleProcess(pid_t pid)
{
    ProcessSample sample;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (dir == nullptr)
        return sample;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string base = taskDir + "/" + entry->d_name;
        std::ifstream schedstat(base + "/schedstat");
        unsigned long long runNs = 0;
        if (schedstat >> runNs) {
            sample.cpuSeconds += static_cast<double>(runNs) * 1e-9;
            ++sample.threads;
        }
        std::ifstream status(base + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0
                || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                sample.switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    closedir(dir);
    return sample;
}

// A field of /proc/PID/status in KiB (VmRSS, VmHWM), or -1.
long StatusKiB(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

// ---------------------------------------------------------------- statistics

double Median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The nearest-rank percentile.
double Percentile(std::vector<double> values, double percent)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// ---------------------------------------------------------------- aspect check
//
// The program draws a pyramid (apex (0,1,0), base corners (+-1,-1,+-1)) with
// one flat colour per face, at distance 6 in front of the eye, turned by an
// angle about the fixed axis (5.15, 20, 0) (the angle and the axis grow
// together), through a 45-degree perspective with the window's aspect ratio,
// into a viewport of the drawing area's size. A wrong aspect ratio stretches
// the picture sideways only.
//
// From the outside the angle is unknown, so the check scans every angle and
// keeps the best fit: for each face it compares the centroid and horizontal
// spread of that face's colour in the real pixels with those of the face as
// the tests' model of the scene (tests/support/pyramid_model) projects it,
// and whether the face shows at all. The pyramid is convex, so a face is
// either wholly visible (turned to the eye) or hidden. Several faces' worth
// of measures against one unknown angle: a stretched picture fits no angle.

struct Box {
    int count = 0;
    double sumX = 0, sumY = 0, sumXX = 0; // of pixel centres
};

struct FrameShape {
    std::array<Box, 5> faces;
    int background = 0;
    int other = 0; // pixels that are neither background nor a face
    int width = 0, height = 0;
};

FrameShape Measure(XImage* image)
{
    const PyramidModel::Colour background = PyramidModel::Background();
    // The faces' colours, in the model's order.
    std::array<PyramidModel::Colour, 5> colours {};
    const std::vector<PyramidModel::ProjectedFace> faces = PyramidModel::Project(0, 0, 0, 1, QSize(558, 466));
    for (size_t face = 0; face < colours.size(); ++face)
        colours[face] = faces[face].colour;

    FrameShape shape;
    shape.width = image->width;
    shape.height = image->height;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const QColor colour(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF));
            if (background.ShownBy(colour)) {
                ++shape.background;
                continue;
            }
            size_t face = 0;
            while (face < colours.size() && !colours[face].ShownBy(colour))
                ++face;
            if (face == colours.size()) {
                ++shape.other;
                continue;
            }
            Box& box = shape.faces[face];
            ++box.count;
            box.sumX += x + 0.5;
            box.sumY += y + 0.5;
            box.sumXX += (x + 0.5) * (x + 0.5);
        }
    }
    return shape;
}

struct Predicted {
    bool front = false;
    double area = 0; // in pixels
    double centreX = 0, centreY = 0; // the centroid of the face's area
    double spreadX = 0; // the standard deviation of x over the face's area
};

// Where the faces land, from the tests' model of the scene. Only the axis's
// direction matters, and the program's axis keeps one direction.
std::array<Predicted, 5> Predict(double angleDegrees, double aspect, int viewportWidth, int viewportHeight)
{
    const std::vector<PyramidModel::ProjectedFace> faces = PyramidModel::Project(
        static_cast<float>(angleDegrees), 5.15f, 20.0f, aspect, QSize(viewportWidth, viewportHeight));
    std::array<Predicted, 5> result;
    for (size_t face = 0; face < result.size(); ++face) {
        const QPolygonF& outline = faces[face].outline;
        Predicted& r = result[face];
        r.front = faces[face].facesViewer;
        double twiceArea = 0;
        double cx = 0;
        double cy = 0;
        double cxx = 0;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPointF q0 = outline[i];
            const QPointF q1 = outline[(i + 1) % outline.size()];
            const double cross = q0.x() * q1.y() - q1.x() * q0.y();
            twiceArea += cross;
            cx += (q0.x() + q1.x()) * cross;
            cy += (q0.y() + q1.y()) * cross;
            cxx += (q0.x() * q0.x() + q0.x() * q1.x() + q1.x() * q1.x()) * cross;
        }
        r.area = std::abs(twiceArea) / 2;
        if (std::abs(twiceArea) > 1e-9) {
            r.centreX = cx / (3 * twiceArea);
            r.centreY = cy / (3 * twiceArea);
            r.spreadX = std::sqrt(std::max(0.0, cxx / (6 * twiceArea) - r.centreX * r.centreX));
        }
    }
    return result;
}

// How far, in pixels, the picture is from the pyramid turned by this angle
// and drawn with this aspect ratio: the largest distance between a face's
// centroid in the real pixels and where it would be, or between the face's
// horizontal spread (standard deviation of x) and what it would be; a wrong
// aspect ratio scales the spread by the ratio of the two. The centroids of
// rasterised faces sit within a fraction of a pixel of the true ones, where
// the corners of thin slivers come and go with the pixel grid. A face that
// shows where none should, or the other way round, counts as far off.
double FitError(const FrameShape& shape, double angle, double aspect)
{
    const std::array<Predicted, 5> predicted = Predict(angle, aspect, shape.width, shape.height);
    double worst = 0;
    for (size_t face = 0; face < 5; ++face) {
        const Predicted& p = predicted[face];
        const Box& m = shape.faces[face];
        const double area = p.front ? p.area : 0;
        const auto count = static_cast<double>(m.count);
        if (std::max(area, count) < 300)
            continue; // too small a sliver to place
        if (std::min(area, count) < 800) {
            // A thin sliver: the pixel grid makes much of its count, so
            // only a face that is clearly there or clearly not is wrong.
            if (count < 0.5 * area - 100 || count > 2 * area + 100)
                return 100;
            continue;
        }
        if (count < 0.8 * area || count > 1.25 * area)
            return 100;
        const double meanX = m.sumX / count;
        const double spreadX = std::sqrt(std::max(0.0, m.sumXX / count - meanX * meanX));
        worst = std::max({worst, std::abs(p.centreX - meanX), std::abs(p.centreY - m.sumY / count),
            std::abs(p.spreadX - spreadX)});
    }
    return worst;
}

double BestFit(const FrameShape& shape, double aspect)
{
    // A coarse scan in whole degrees, then a fine one in fiftieths of a
    // degree around the few best coarse angles.
    std::array<std::pair<double, int>, 360> coarse {};
    for (int degree = 0; degree < 360; ++degree)
        coarse[static_cast<size_t>(degree)] = {FitError(shape, degree, aspect), degree};
    std::partial_sort(coarse.begin(), coarse.begin() + 4, coarse.end());
    double best = coarse[0].first;
    for (size_t candidate = 0; candidate < 4; ++candidate)
        for (int fine = -50; fine <= 50; ++fine)
            best = std::min(best, FitError(shape, coarse[candidate].second + fine / 50.0, aspect));
    return best;
}

// ---------------------------------------------------------------- X

Display* display = nullptr;
int damageEventBase = 0, damageErrorBase = 0;
bool xError = false;

int OnXError(Display*, XErrorEvent*)
{
    xError = true;
    return 0;
}

std::string WindowName(Window window)
{
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name != nullptr) {
        result = name;
        XFree(name);
    }
    return result;
}

pid_t WindowPid(Window window)
{
    const Atom atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(
            display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data != nullptr) {
        if (items == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// A frame fits an aspect ratio when the best angle puts every face's
// centroid within this many pixels of where it shows.
constexpr double FitTolerance = 2.0;
// How long after a resize a frame may still show the size before.
constexpr double ResizeGrace = 0.06;

struct Options {
    std::string mode;
    double idleSeconds = 5;
    int ticks = 120;
    double soakSeconds = 600;
    int resizes = 200;
    int cycles = 50;
    std::string log;
    std::vector<char*> command;
};

class Probe {
public:
    explicit Probe(Options options)
        : FOptions(std::move(options))
    {
    }

    int Run();

private:
    void Launch();
    void WaitForWindow();
    void FindDrawingArea();
    // Handles X events for up to `seconds`, or until `until` returns true.
    template <typename Until> bool Pump(double seconds, Until until);
    void Pump(double seconds)
    {
        Pump(seconds, [] { return false; });
    }
    void HandleEvent(XEvent& event);
    void GrabFrame();
    // Moves the pointer onto the button and lets the button show it.
    void PointAtButton();
    // Presses and releases the first mouse button; returns when the X
    // server has taken the release.
    void Click();
    void Close();
    int Finish();

    void RunTiming();
    void RunSoak();
    void RunStorm();

    Options FOptions;
    pid_t FChild = 0;
    pid_t FPid = 0; // the program's own pid
    double FLaunched = 0;
    double FMapped = 0;
    double FShown = 0;
    Window FForm = None;
    Window FArea = None;
    std::vector<std::pair<Window, Damage>> FTopLevels;
    Damage FAreaDamage = None;

    // Frames: a run of damage on the drawing area, separated from the next
    // by a quiet gap; stamped with the arrival of its first damage.
    std::vector<double> FFrames;
    double FLastDamage = -1;
    bool FGrabPending = false;
    bool FCheckFrames = false;

    // Window size as the X server last reported it, and every size it has
    // had, from when the probe heard of it.
    struct Size {
        double since;
        int width, height;
    };
    int FWidth = 0, FHeight = 0;
    std::vector<Size> FSizes;
    bool FFormViewable = false;

    // Aspect check results.
    int FFills = 0;
    double FCheckSeconds = 0; // the longest a frame's check took
    int FChecked = 0, FCheckedEither = 0, FFailed = 0, FSkipped = 0;
    double FWorstFit = 0;
    std::vector<double> FStaleFits; // fit errors against the size before, for frames that had a new size
};

void Probe::Launch()
{
    FLaunched = Now();
    FChild = fork();
    if (FChild < 0)
        Fail("fork failed");
    if (FChild == 0) {
        if (!FOptions.log.empty()) {
            const int fd = open(FOptions.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
        }
        FOptions.command.push_back(nullptr);
        execvp(FOptions.command[0], FOptions.command.data());
        _exit(127);
    }
}

template <typename Until> bool Probe::Pump(double seconds, Until until)
{
    const double end = Now() + seconds;
    while (!until()) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            HandleEvent(event);
            if (until())
                return true;
        }
        const double now = Now();
        if (FGrabPending && now - FLastDamage >= 0.03)
            GrabFrame();
        if (now >= end)
            return false;
        double wait = end - now;
        if (FGrabPending)
            wait = std::min(wait, FLastDamage + 0.03 - now);
        pollfd fd {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, std::max(0, static_cast<int>(std::ceil(wait * 1000))));
        int status = 0;
        if (FChild > 0 && waitpid(FChild, &status, WNOHANG) == FChild) {
            std::printf("exit_status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            std::printf("crashed 1\n");
            std::fflush(stdout);
            std::exit(1);
        }
    }
    return true;
}

void Probe::HandleEvent(XEvent& event)
{
    const double now = Now();
    if (event.type == damageEventBase + XDamageNotify) {
        const auto& damage = reinterpret_cast<XDamageNotifyEvent&>(event);
        XDamageSubtract(display, damage.damage, None, None);
        if (damage.drawable == FArea) {
            if (FLastDamage < 0 || now - FLastDamage >= 0.03)
                FFrames.push_back(now);
            FLastDamage = now;
            FGrabPending = true;
        } else if (damage.drawable == FForm && FMapped > 0 && FShown == 0) {
            FShown = now;
        }
        return;
    }
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent == DefaultRootWindow(display)
            && !event.xcreatewindow.override_redirect) {
            const Window window = event.xcreatewindow.window;
            XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
            FTopLevels.emplace_back(window, XDamageCreate(display, window, XDamageReportNonEmpty));
        }
        break;
    case MapNotify:
        if (FForm == None && WindowName(event.xmap.window) == "Form1") {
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

void Probe::WaitForWindow()
{
    Pump(30, [this] { return FShown > 0; });
    if (FShown == 0)
        Fail("the window Form1 was not shown within 30 s");
    XWindowAttributes attributes;
    XGetWindowAttributes(display, FForm, &attributes);
    FWidth = attributes.width;
    FHeight = attributes.height;
    FSizes.push_back({FShown, FWidth, FHeight});
    FFormViewable = attributes.map_state == IsViewable;
    // The form's real pid; COMMAND may be a wrapper such as /usr/bin/time.
    for (int i = 0; i < 100 && FPid == 0; ++i) {
        FPid = WindowPid(FForm);
        if (FPid == 0)
            Pump(0.01);
    }
    if (FPid == 0)
        Fail("Form1 has no _NET_WM_PID");
    // Top-level windows other than the form are of no more interest.
    for (auto& [window, damage] : FTopLevels)
        if (window != FForm)
            XDamageDestroy(display, damage);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
}

void Probe::FindDrawingArea()
{
    // The drawing area is the form's child window of the area's size.
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, FForm, &root, &parent, &children, &count))
        Fail("cannot list the form's child windows");
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, children[i], &attributes);
        if (attributes.width == 558 && attributes.height == 466)
            FArea = children[i];
    }
    if (children != nullptr)
        XFree(children);
    if (FArea == None)
        Fail("the drawing area's window (558 x 466) was not found");
    XSelectInput(display, FArea, StructureNotifyMask);
    FAreaDamage = XDamageCreate(display, FArea, XDamageReportNonEmpty);
    XSync(display, False);
}

void Probe::GrabFrame()
{
    FGrabPending = false;
    if (!FCheckFrames || !FFormViewable)
        return;
    xError = false;
    XImage* image = XGetImage(display, FArea, 0, 0, 558, 466, AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || xError) {
        ++FSkipped;
        if (image != nullptr)
            XDestroyImage(image);
        return;
    }
    const double started = Now();
    const FrameShape shape = Measure(image);
    XDestroyImage(image);
    if (shape.background == 0 && shape.other == shape.width * shape.height) {
        // Not a frame of the program's: the X server filled the area when
        // the window was mapped again, and the program, as it should, left
        // it so until its next tick.
        ++FFills;
        return;
    }
    // The size in force when the frame reached the X server, and those in
    // force shortly before, which the program may not yet have heard had
    // changed when it drew the frame. The frame is what the last damage
    // left: the server may have filled the area (on a resize or a restore)
    // just before the program's own frame came.
    const double frameTime = FLastDamage;
    size_t current = 0;
    while (current + 1 < FSizes.size() && FSizes[current + 1].since <= frameTime)
        ++current;
    auto fitFor
        = [&](const Size& size) { return BestFit(shape, static_cast<double>(size.width) / size.height); };
    const double fit = fitFor(FSizes[current]);
    bool fitsEarlier = false;
    for (size_t earlier = current; earlier > 0 && frameTime - FSizes[earlier].since < ResizeGrace; --earlier)
        fitsEarlier = fitsEarlier || fitFor(FSizes[earlier - 1]) <= FitTolerance;
    FCheckSeconds = std::max(FCheckSeconds, Now() - started);
    if (fit <= FitTolerance) {
        ++FChecked;
        FWorstFit = std::max(FWorstFit, fit);
        // How well the same frame fits the size before: a measure of how
        // clearly the check tells the two apart.
        if (current > 0 && frameTime - FSizes[current].since >= ResizeGrace)
            FStaleFits.push_back(fitFor(FSizes[current - 1]));
    } else if (fitsEarlier) {
        ++FCheckedEither;
    } else {
        ++FFailed;
        std::printf("aspect_failure frame=%zu size=%dx%d since_resize_ms=%.1f fit=%.2f", FFrames.size(),
            FSizes[current].width, FSizes[current].height, (frameTime - FSizes[current].since) * 1e3, fit);
        for (size_t other = 0; other < FSizes.size(); ++other)
            if (other != current && std::abs(FSizes[other].since - frameTime) < 0.5)
                std::printf(" | %dx%d at %.1f ms fits %.2f", FSizes[other].width, FSizes[other].height,
                    (FSizes[other].since - frameTime) * 1e3, fitFor(FSizes[other]));
        std::printf(" | other=%d background=%d faces=%d,%d,%d,%d,%d\n", shape.other, shape.background,
            shape.faces[0].count, shape.faces[1].count, shape.faces[2].count, shape.faces[3].count,
            shape.faces[4].count);
    }
}

void Probe::PointAtButton()
{
    // The middle of the button, which sits at (584, 128), 100 x 213.
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, FForm, DefaultRootWindow(display), 634, 234, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    Pump(0.3);
}

void Probe::Click()
{
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void Probe::Close()
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = FForm;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, FForm, False, NoEventMask, &event);
    XFlush(display);
}

int Probe::Finish()
{
    const long peakKiB = StatusKiB(FPid, "VmHWM");
    std::printf("peak_rss_kib %ld\n", peakKiB);
    Close();
    const double deadline = Now() + 60; // generous: a sanitizer build takes its time to exit
    int status = 0;
    while (Now() < deadline) {
        if (waitpid(FChild, &status, WNOHANG) == FChild) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::printf("exit_status %d\n", code);
            return code == 0 ? 0 : 1;
        }
        usleep(10000);
    }
    std::printf("exit_status timeout\n");
    kill(FPid, SIGKILL);
    kill(FChild, SIGKILL);
    waitpid(FChild, &status, 0);
    return 1;
}

void Probe::RunTiming()
{
    std::printf("launch_to_mapped_ms %.2f\n", (FMapped - FLaunched) * 1e3);
    std::printf("launch_to_shown_ms %.2f\n", (FShown - FLaunched) * 1e3);

    // Park the pointer on the button first: the button's hover look is not idle work.
    PointAtButton();
    Pump(0.5);
    const size_t framesBefore = FFrames.size();
    const ProcessSample idleStart = SampleProcess(FPid);
    Pump(FOptions.idleSeconds);
    const ProcessSample idleEnd = SampleProcess(FPid);
    std::printf("idle_seconds %.1f\n", FOptions.idleSeconds);
    std::printf("idle_cpu_ms %.3f\n", (idleEnd.cpuSeconds - idleStart.cpuSeconds) * 1e3);
    std::printf("idle_context_switches %ld\n", idleEnd.switches - idleStart.switches);
    std::printf("idle_frames %zu\n", FFrames.size() - framesBefore);
    std::printf("threads %d\n", idleEnd.threads);

    Click();
    const double pressed = Now();
    const size_t first = FFrames.size();
    // The first frame carries the renderer's one-off start-up work (shader
    // compilation, first touch of the buffers), so the periods are taken
    // between the frames after it: `ticks` periods, from frame 1 to frame
    // ticks + 1.
    const size_t wanted = first + static_cast<size_t>(FOptions.ticks) + 2;
    ProcessSample runStart {};
    bool started = false;
    Pump(FOptions.ticks * 0.1 + 10, [&] {
        if (!started && FFrames.size() > first + 1) {
            runStart = SampleProcess(FPid);
            started = true;
        }
        return FFrames.size() >= wanted;
    });
    const ProcessSample runEnd = SampleProcess(FPid);
    if (FFrames.size() < wanted)
        Fail("too few frames after the press");
    std::vector<double> periods;
    for (size_t i = first + 2; i < wanted; ++i)
        periods.push_back((FFrames[i] - FFrames[i - 1]) * 1e3);
    double sum = 0;
    for (double period : periods)
        sum += period;
    // The timer's phase: tick k is due 100 ms after tick k-1, so frame k
    // (k >= 1) less k periods shows when the first tick fell due, plus the
    // time a frame takes to draw and reach the X server. A tick that comes
    // more than a period late restarts the timer's schedule, so only the
    // frames before the first such gap count.
    std::vector<double> phases;
    for (size_t k = 1; first + k < wanted; ++k) {
        if (k >= 2 && FFrames[first + k] - FFrames[first + k - 1] > 0.15)
            break;
        phases.push_back((FFrames[first + k] - pressed) * 1e3 - 100.0 * static_cast<double>(k));
    }
    std::printf("first_frame_ms %.2f\n", (FFrames[first] - pressed) * 1e3);
    std::printf("first_tick_ms %.2f\n", Median(phases));
    std::printf("periods %zu\n", periods.size());
    std::printf("period_mean_ms %.3f\n", sum / static_cast<double>(periods.size()));
    std::printf("period_median_ms %.3f\n", Median(periods));
    std::printf("period_p99_ms %.3f\n", Percentile(periods, 99));
    std::printf("period_max_ms %.3f\n", *std::max_element(periods.begin(), periods.end()));
    std::printf("period_min_ms %.3f\n", *std::min_element(periods.begin(), periods.end()));
    std::printf("cpu_per_frame_ms %.4f\n",
        (runEnd.cpuSeconds - runStart.cpuSeconds) * 1e3 / static_cast<double>(periods.size()));
    std::printf("switches_per_frame %.2f\n",
        static_cast<double>(runEnd.switches - runStart.switches) / static_cast<double>(periods.size()));
}

void Probe::RunSoak()
{
    PointAtButton();
    Click();
    const double start = Now();
    long atMinute = -1;
    long highest = 0;
    long last = 0;
    for (int second = 10; second <= static_cast<int>(FOptions.soakSeconds); second += 10) {
        Pump(start + second - Now());
        last = StatusKiB(FPid, "VmRSS");
        std::printf("rss t=%d kib=%ld frames=%zu\n", second, last, FFrames.size());
        std::fflush(stdout);
        if (second == 60)
            atMinute = last;
        if (second >= 60)
            highest = std::max(highest, last);
    }
    std::printf("soak_seconds %.0f\n", FOptions.soakSeconds);
    std::printf("frames %zu\n", FFrames.size());
    std::printf("rss_at_60s_kib %ld\n", atMinute);
    std::printf("rss_end_kib %ld\n", last);
    std::printf("rss_growth_after_60s_kib %ld\n", highest - atMinute);
}

void Probe::RunStorm()
{
    FCheckFrames = true;
    PointAtButton();
    Click();
    Pump(1.0);

    std::mt19937 random(4);
    std::uniform_int_distribution<int> widths(580, 1180);
    std::uniform_int_distribution<int> heights(480, 900);
    std::uniform_int_distribution<int> pause(0, 250);
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    double aspect = static_cast<double>(FWidth) / FHeight;
    int cycles = 0;
    int minimisedSeen = 0;
    for (int resize = 1; resize <= FOptions.resizes; ++resize) {
        // Each size's aspect ratio differs from the last by at least 15 %,
        // so that a frame drawn with the old one cannot pass for the new.
        int width = 0;
        int height = 0;
        do {
            width = widths(random);
            height = heights(random);
        } while (std::abs(std::log(static_cast<double>(width) / height / aspect)) < std::log(1.15));
        aspect = static_cast<double>(width) / height;

        const bool minimise = cycles < FOptions.cycles && resize % (FOptions.resizes / FOptions.cycles) == 0;
        if (minimise) {
            ++cycles;
            XIconifyWindow(display, FForm, DefaultScreen(display));
            XSync(display, False);
            if (Pump(2, [this] { return !FFormViewable; }))
                ++minimisedSeen;
            Pump(pause(random) / 1000.0);
            // Half the time the window is resized while it is minimised.
            if (cycles % 2 == 0)
                XResizeWindow(display, FForm, static_cast<unsigned>(width), static_cast<unsigned>(height));
            // Restore, as a taskbar does: ask the window manager to activate it.
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = FForm;
            event.xclient.message_type = activeWindow;
            event.xclient.format = 32;
            event.xclient.data.l[0] = 2; // from a pager
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, DefaultRootWindow(display), False,
                SubstructureRedirectMask | SubstructureNotifyMask, &event);
            XSync(display, False);
            Pump(2, [this] { return FFormViewable; });
            if (cycles % 2 != 0)
                XResizeWindow(display, FForm, static_cast<unsigned>(width), static_cast<unsigned>(height));
        } else {
            XResizeWindow(display, FForm, static_cast<unsigned>(width), static_cast<unsigned>(height));
        }
        XSync(display, False);
        Pump(pause(random) / 1000.0);
    }
    // After the storm, every frame must have the window's final shape.
    const int failedBefore = FFailed;
    const size_t framesBefore = FFrames.size();
    Pump(3.0);
    std::printf("resizes %d\n", FOptions.resizes);
    std::printf("minimise_cycles %d\n", cycles);
    std::printf("minimised_seen %d\n", minimisedSeen);
    std::printf("final_size %dx%d\n", FWidth, FHeight);
    std::printf("frames %zu\n", FFrames.size());
    std::printf("frames_after_storm %zu\n", FFrames.size() - framesBefore);
    std::printf("failures_after_storm %d\n", FFailed - failedBefore);
    std::printf("frames_checked %d\n", FChecked);
    std::printf("frames_checked_either_size %d\n", FCheckedEither);
    std::printf("frames_not_readable %d\n", FSkipped);
    std::printf("area_filled_by_server %d\n", FFills);
    std::printf("frames_failed %d\n", FFailed);
    std::printf("worst_fit_px %.2f\n", FWorstFit);
    std::printf("longest_check_ms %.1f\n", FCheckSeconds * 1e3);
    if (!FStaleFits.empty())
        std::printf("stale_size_fit_px_min %.2f\n", *std::min_element(FStaleFits.begin(), FStaleFits.end()));
}

int Probe::Run()
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("cannot open the X display");
    XSetErrorHandler(OnXError);
    int major = 0;
    int minor = 0;
    int event = 0;
    int error = 0;
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase))
        Fail("the X server has no DAMAGE extension");
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        Fail("the X server has no XTEST extension");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    Launch();
    WaitForWindow();
    FindDrawingArea();
    if (FOptions.mode == "timing")
        RunTiming();
    else if (FOptions.mode == "soak")
        RunSoak();
    else
        RunStorm();
    const int result = Finish();
    std::fflush(stdout);
    return result;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    if (argc < 2)
        Fail("usage: pyramid_probe timing|soak|storm [options] -- COMMAND...");
    options.mode = argv[1];
    if (options.mode != "timing" && options.mode != "soak" && options.mode != "storm")
        Fail("unknown mode " + options.mode);
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            Fail("missing value for " + option);
        const char* value = argv[++i];
        if (option == "--idle")
            options.idleSeconds = std::atof(value);
        else if (option == "--ticks")
            options.ticks = std::atoi(value);
        else if (option == "--seconds")
            options.soakSeconds = std::atof(value);
        else if (option == "--resizes")
            options.resizes = std::atoi(value);
        else if (option == "--cycles")
            options.cycles = std::atoi(value);
        else if (option == "--log")
            options.log = value;
        else
            Fail("unknown option " + option);
    }
    for (++i; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty())
        Fail("no command given after --");
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    Probe probe(ParseOptions(argc, argv));
    return probe.Run();
}
