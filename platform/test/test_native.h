#pragma once

// The tests' own back-end: a window system that does what it is asked and
// writes it down, on a clock that only the test moves. Its windows record
// what is asked of them and are framed, resized and closed when the test
// says; its timers tick when the test runs the clock on; its error dialog
// stays open as long as the test says, with the event loop running, and
// answers as it says. It needs no display: the components' rules are tested
// on it (tests/unit/components_test.cpp). Only the tests link it.
//
// What it implements: every primitive of platform/native.h, each writing a
// line of what it was asked to Log(); what the system refuses, which step
// of a context fails and why, the pixel format offered, the part of the
// screen windows may use, a window manager's frame (added once a window is
// shown, as on X11, or there when it is made, as on Windows) and the
// dialog's answer, all as Script() says; timers on the tick grid
// (TTickGrid) that fire exactly when armed, and are taken back when the
// test says; and what a user or a window system does to the windows, when
// the test does it: moved, resized, minimised, framed anew, exposed,
// painted, moved to a screen of another scale, the button pressed.
//
// What it does not, and why: it draws nothing. There is no OpenGL behind
// it (OpenLibrary gives none): the tests hand the frame a recording table
// of their own in its place. It has no pixels, fonts or keys (a button is
// pressed as a whole), no focus, one screen, and no accessibility tree: it
// keeps what each object was told for screen readers. Its event loop never waits for
// ever: with nothing left to run, or a minute of its clock gone, Run()
// returns StillWaiting.
//
// What only a real system shows: everything a window system decides for
// itself (where a window goes, when it is exposed, how late a timer fires,
// what a driver offers, what a screen reader is given); the tests of the
// real back-ends keep that.

#include "platform/native.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TestPlatform {

// What the window system will do, as the test says. Reset() puts back these
// defaults: everything is made, in the format asked for, on a screen of
// 1280 x 1024 with no window manager, and the dialog is answered OK at once.
struct TScript {
    // What the system refuses to make, with its reason.
    std::optional<std::string> RefuseWindow;
    std::optional<std::string> RefuseButton;
    std::optional<std::string> RefuseArea;
    std::optional<std::string> RefuseTimer;
    // A step of a drawing area's context that fails, with its reason.
    std::optional<TContextFailure> ContextFailure;
    // The pixel format offered for a drawing area.
    TPixelFormat Offered = RequestedPixelFormat();
    // The part of the screen that windows may use.
    TBounds Available {0, 0, 1280, 1024};
    // The frame a window manager puts around each window: the widths of its
    // edges. With none, windows are not framed. Otherwise they are framed
    // once they are shown, and told so, as an X11 window manager does;
    // unless FramedWhenMade, when the frame is there from the start, as on
    // Windows.
    struct TMargins {
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
    } FrameMargins;
    bool FramedWhenMade = false;
    // How long the error dialog stays open, in milliseconds of the clock,
    // and whether it is answered OK (or Cancel).
    double DialogOpenFor = 0;
    bool AnswerOk = true;
};
TScript& Script();

// Puts the window system back to its start: the clock at 0, nothing to run,
// nothing written down, the script's defaults. Windows and timers that still
// exist stay as they are.
void Reset();

// What the components asked of the window system, in order, a line each:
// "window Form1 made at 257,145 687x491", "timer started, every 100 ms", ...
std::vector<std::string>& Log();

// The clock, in milliseconds since Reset().
double Now();
// Runs the event loop until the clock reads Now() + milliseconds: timers
// tick and actions run as they fall due, in order of their time.
void RunFor(double milliseconds);
// Moves the clock on without running the event loop, as a handler that
// keeps the processor busy for that long does.
void Spend(double milliseconds);
// Has the event loop run action at Now() + delay.
void After(double delay, std::function<void()> action);

// What Native::Application::Run() returns when no event will ever come or
// the clock has gone a minute on without the program ending: a real event
// loop would wait for the user for ever.
constexpr int StillWaiting = -1;

// An error dialog that was shown: its owner, its text and its details.
struct TDialog {
    Native::Window* Owner = nullptr;
    std::string Text;
    std::string Details;
};
std::vector<TDialog>& Dialogs();
// The most error dialogs that were open at once.
int MostDialogsOpen();

// The system takes back every running timer, with reason.
void TakeBackTimers(const std::string& reason);

class TestGLArea;

class TestWindow final : public Native::Window {
public:
    TestWindow(const TFormLayout& layout, Native::TAccessible accessible, std::function<void()> closed,
        std::function<void()> framed);
    ~TestWindow() override;
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    void Show() override;
    bool Visible() const override { return FShown; }
    void Close() override;
    TSize ClientSize() const override { return FClientSize; }
    TBounds Frame() const override;
    void MoveFrame(int left, int top) override;

    // As a user does: moves the window, resizes its client area, minimises
    // or restores it. SetMinimised() changes only the state, as a window
    // system that tells the window nothing; Minimise() has the event loop
    // tell its drawing areas, as X11 does when it unmaps them, and Restore()
    // paint them, as every window system does when it shows them again.
    void Drag(int left, int top);
    void Resize(TSize size) { FClientSize = size; }
    void SetMinimised(bool minimised) { FMinimised = minimised; }
    bool Minimised() const { return FMinimised; }
    void Minimise();
    void Restore();

    // As a window manager does: frames the window anew with margins, and
    // says so.
    void Reframe(const TScript::TMargins& margins);

    // Has the event loop paint the window's drawing areas, as a window
    // system does when it shows a window; where they cannot be seen, that
    // tells them so.
    void Expose();

    // The drawing areas in the window, painted with it.
    void AddArea(TestGLArea& area) { FAreas.push_back(&area); }
    void RemoveArea(TestGLArea& area) { std::erase(FAreas, &area); }

    // What a screen reader is told of the window.
    const Native::TAccessible& Accessible() const { return FAccessible; }

private:
    std::string FCaption;
    Native::TAccessible FAccessible;
    std::function<void()> FClosed;
    std::function<void()> FFramed;
    int FLeft; // the frame's top-left corner
    int FTop;
    TSize FClientSize;
    TScript::TMargins FMargins; // of the frame, once there is one
    bool FFramedYet;
    bool FShown = false;
    bool FMinimised = false;
    std::vector<TestGLArea*> FAreas;
};

class TestButton final : public Native::Button {
public:
    TestButton(const TComponentLayout& layout, Native::TAccessible accessible, std::function<void()> clicked);
    // As a user does.
    void Press() const { FClicked(); }
    const Native::TAccessible& Accessible() const { return FAccessible; }

private:
    Native::TAccessible FAccessible;
    std::function<void()> FClicked;
};

class TestGLArea final : public Native::GLArea {
public:
    TestGLArea(TestWindow& parent, const TBounds& bounds, Native::TAccessible accessible,
        std::function<void()> paint);
    ~TestGLArea() override;
    TestGLArea(const TestGLArea&) = delete;
    TestGLArea& operator=(const TestGLArea&) = delete;

    std::optional<TContextFailure> ChoosePixelFormat(
        const TPixelFormat& requested, TPixelFormat& offered) override;
    std::optional<TContextFailure> CreateContext() override;
    bool MakeCurrent() override;
    TSize DeviceSize() const override { return FDeviceSize; }
    bool CanPresent() const override { return FParent.Visible() && !FParent.Minimised(); }
    void SwapBuffers() override;
    void SetDescription(const std::string& description) override;

    // What a screen reader is told of the area, as it is now.
    const Native::TAccessible& Accessible() const { return FAccessible; }

    // As a window system does: paints the area, the area moved to a screen
    // of another scale.
    void Paint() const { FPaint(); }
    void SetDeviceSize(TSize size) { FDeviceSize = size; }

    bool HasContext() const { return FHasContext; }

private:
    TestWindow& FParent;
    Native::TAccessible FAccessible;
    std::function<void()> FPaint;
    TSize FDeviceSize;
    bool FHasContext = false;
};

// The test back-end's objects behind a component's handle.
inline TestWindow& TestHandle(Native::Window* handle)
{
    return *static_cast<TestWindow*>(handle);
}
inline TestButton& TestHandle(Native::Button* handle)
{
    return *static_cast<TestButton*>(handle);
}
inline TestGLArea& TestHandle(Native::GLArea* handle)
{
    return *static_cast<TestGLArea*>(handle);
}

} // namespace TestPlatform
