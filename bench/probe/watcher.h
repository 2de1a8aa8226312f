#pragma once

#include "bench/probe/form_layout.h"

#include <QImage>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The program seen from outside, as another X client: starts it, finds its
// window by watching the root window for one with the form's caption, learns
// the program's pid from the window's _NET_WM_PID, and sees every frame the
// program presents
// through the DAMAGE extension on the drawing area's X window (a buffer swap
// writes the frame into that window, which the X server reports as damage).
// Under Wine the area's X window is not inside the form's but inside an
// off-screen window of Wine's own, made as the program starts; the probe
// finds it there.
// It presses the button with XTEST, the way xdotool does, and minimises,
// restores, resizes and closes the window the way a window manager or a
// task bar asks for it.
class Watcher {
public:
    // A size the form has had, from when the probe heard of it.
    struct Size {
        double since;
        int width, height;
    };
    // Called with each frame's pixels once it has settled, and the time of
    // the last damage that made it.
    using FrameCheck = std::function<void(const QImage& frame, double frameTime)>;

    // Opens the display; gives up without one or without DAMAGE and XTEST.
    Watcher();
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Runs command with its output to log (if one is named) and waits until
    // its window is shown and its drawing area found.
    void Start(std::vector<char*> command, const std::string& log);

    // Handles X events for up to `seconds`, or until `until` returns true;
    // returns whether it did. Exits the probe if the program ends.
    bool Pump(double seconds, const std::function<bool()>& until);
    void Pump(double seconds)
    {
        Pump(seconds, [] { return false; });
    }

    // Moves the pointer onto the middle of the button and lets the button
    // show it.
    void PointAtButton();
    // Presses and releases the first mouse button; returns when the X
    // server has taken the release.
    void Click();
    void Resize(int width, int height);
    // Asks the window manager to minimise the form.
    void Minimise();
    // Asks the window manager to activate the form again, as a task bar does.
    void Restore();
    // Closes the form and waits up to `seconds` for the program to exit;
    // its exit status (128 + the signal if a signal ended it), or -1 if it
    // did not exit in time, when it is killed.
    int CloseAndWait(double seconds);

    // Every frame settled from now on goes to check, while the form is
    // viewable.
    void CheckFrames(FrameCheck check) { FCheck = std::move(check); }

    pid_t Pid() const { return FPid; }
    double Launched() const { return FLaunched; }
    double Mapped() const { return FMapped; }
    double Shown() const { return FShown; }
    // The arrival of each frame's first damage.
    const std::vector<double>& Frames() const { return FFrames; }
    // Every size the form has had, and its current size.
    const std::vector<Size>& Sizes() const { return FSizes; }
    const Size& CurrentSize() const { return FSizes.back(); }
    bool FormViewable() const { return FFormViewable; }
    // Frames the X server would not give back.
    int UnreadableFrames() const { return FUnreadable; }

private:
    void Launch(std::vector<char*> command, const std::string& log);
    void WaitForWindow();
    void FindDrawingArea();
    // The child of parent the size of the drawing area, or None.
    Window AreaChild(Window parent) const;
    void HandleEvent(XEvent& event);
    void GrabFrame();
    std::string WindowName(Window window) const;
    pid_t WindowPid(Window window) const;

    ProbeLayout FLayout;

    Display* FDisplay = nullptr;
    int FDamageEventBase = 0;
    pid_t FChild = 0;
    pid_t FPid = 0; // the program's own pid; the command may be a wrapper such as /usr/bin/time
    double FLaunched = 0;
    double FMapped = 0;
    double FShown = 0;
    Window FForm = None;
    Window FArea = None;
    std::vector<std::pair<Window, Damage>> FTopLevels;
    // Every child of the root window made since the launch, override-redirect
    // ones too, until the form is shown.
    std::vector<Window> FMadeSinceLaunch;

    // Frames: a run of damage on the drawing area, separated from the next
    // by a quiet gap; stamped with the arrival of its first damage.
    std::vector<double> FFrames;
    double FLastDamage = -1;
    bool FGrabPending = false;
    FrameCheck FCheck;
    int FUnreadable = 0;

    // The form's size as the X server last reported it.
    int FWidth = 0, FHeight = 0;
    std::vector<Size> FSizes;
    bool FFormViewable = false;
};
