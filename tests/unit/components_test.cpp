// The components' rules, on the tests' own back-end (platform/test/): the
// timer's, the error dialog's, start-up's and the form's, the drawing
// area's. Its clock moves only when the test runs it on, and its windows
// write down what they are asked: no display is needed, and every time is
// exact. The real back-ends' own tests keep what only they can show.

#include "mainwindow/unit1.h"
#include "platform/gl_binding.h"
#include "platform/tapplication.h"
#include "platform/test/test_native.h"
#include "render/pyramid_frame.h"
#include "tests/support/check.h"
#include "tests/support/plain_form.h"
#include "tests/support/recording_gl.h"
#include "tests/support/timer_changes.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestPlatform::TestHandle;

const std::string Choice = "Press OK to ignore the error and go on, or Cancel to end the program.";

// A timer whose ticks are written down by the clock.
struct TimedTimer {
    TTimer timer;
    std::vector<double> ticks;

    explicit TimedTimer(int interval)
    {
        timer.SetEnabled(false);
        timer.SetInterval(interval);
        timer.SetOnTimer([this](TObject*) { ticks.push_back(TestPlatform::Now()); });
        timer.SetEnabled(true);
    }
};

// The lines of the log that begin with prefix.
std::vector<std::string> Logged(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : TestPlatform::Log())
        if (line.starts_with(prefix))
            lines.push_back(line);
    return lines;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// A change 150 ms into a 300 ms period: setting a value the timer already
// has changes nothing; any real change restarts the period from the change
// or stops the timer.
void ChangesRestartThePeriod()
{
    Check::ForEachRow<TimerChangeRow>(TimerChanges, [](const TimerChangeRow& row) {
        TestPlatform::Reset();
        TimedTimer timed(300);
        TestPlatform::RunFor(150);
        ApplyTimerChange(timed.timer, row.change);
        TestPlatform::RunFor(1000);

        std::vector<double> expected;
        if (row.restartedPeriod == 0)
            expected = {300, 600, 900};
        else if (row.restartedPeriod > 0)
            for (int k = 1; 150 + k * row.restartedPeriod <= 1150; ++k)
                expected.push_back(150 + k * row.restartedPeriod);
        Check::RequireEqual(timed.ticks, expected, "ticks");
        Check::RequireEqual(timed.timer.Running(), row.restartedPeriod >= 0, "a system timer running");
    });
}

// While its owner's layout is read, the timer starts nothing; it starts
// with its defaults (on, 1000 ms) when reading is done.
void LoadingDefersTheStart()
{
    TestPlatform::Reset();
    std::vector<double> ticks;
    TTimer timer;
    timer.BeginLoading();
    timer.SetOnTimer([&](TObject*) { ticks.push_back(TestPlatform::Now()); });
    Check::Require(!timer.Running() && TestPlatform::Log().empty(), "a loading timer started");
    timer.Loaded();
    Check::Require(timer.Enabled() && timer.Running(), "the timer did not start when loaded");
    Check::RequireEqual(timer.Interval(), 1000, "the interval");
    TestPlatform::RunFor(2500);
    Check::RequireEqual(ticks, std::vector<double> {1000, 2000}, "ticks");
}

struct InsideRow {
    const char* name;
    void (*wait)(double milliseconds);
};

constexpr InsideRow Overruns[] = {
    {"waiting in a dialog, the event loop running", TestPlatform::RunFor},
    {"keeping the processor busy, nothing else running", TestPlatform::Spend},
};

// A handler that takes 450 ms of a 100 ms period: one that waits in a
// dialog lets the event loop run, and its own timer's firings come
// meanwhile; one that keeps the processor busy lets nothing run, and finds
// its timer overdue when it returns. Either way no tick runs inside another,
// and the slots it covered are dropped, not made up when it returns: the
// first tick runs from 100 to 550, the next comes on the slot at 600.
void NoTickInsideATick()
{
    Check::ForEachRow<InsideRow>(Overruns, [](const InsideRow& row) {
        TestPlatform::Reset();
        std::vector<double> ticks;
        int inside = 0;
        TTimer timer;
        timer.SetInterval(100);
        timer.SetOnTimer([&](TObject*) {
            ticks.push_back(TestPlatform::Now());
            ++inside;
            if (ticks.size() == 1)
                row.wait(450);
            Check::RequireEqual(inside, 1, "ticks running at once");
            --inside;
        });
        TestPlatform::RunFor(1000);
        Check::RequireEqual(ticks, std::vector<double> {100, 600, 700, 800, 900, 1000}, "ticks");
    });
}

struct Availability {
    const char* name;
    bool takenBack; // false: refused at the press
};

constexpr Availability NoTimers[] = {
    {"refused when the button is pressed", false},
    {"taken back while running", true},
};

// When the system gives no timer at the press, or takes back the running
// one, the application object reports "No timers available" with the
// system's reason; the timer counts as on without running, so that later
// presses change nothing and the animation stays where it was.
void MissingTimerIsReportedAndTheAnimationStays()
{
    Check::ForEachRow<Availability>(NoTimers, [](const Availability& row) {
        TestPlatform::Reset();
        TApplication application(0, nullptr);
        application.CreateForm(Form1);
        Check::Require(Form1 != nullptr, "no form");
        if (!row.takenBack)
            TestPlatform::Script().RefuseTimer = "the system's reason";
        const auto press = [] { TestHandle(Form1->Button1->Handle()).Press(); };
        float angleAfterIt = -1;
        TestPlatform::After(100, press);
        if (row.takenBack)
            TestPlatform::After(350, [] { TestPlatform::TakeBackTimers("the system's reason"); });
        TestPlatform::After(400, [&] { angleAfterIt = Form1->Angle; });
        TestPlatform::After(500, press);
        TestPlatform::After(1000, [] { Form1->Close(); });
        Check::RequireEqual(application.Run(), 0, "exit status");

        Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {1}, "dialogs shown");
        Check::RequireEqual(
            TestPlatform::Dialogs()[0].Text, std::string("No timers available"), "the dialog");
        Check::RequireEqual(
            TestPlatform::Dialogs()[0].Details, "the system's reason\n\n" + Choice, "the dialog's details");
        Check::Require(Form1->Timer1->Enabled() && !Form1->Timer1->Running(),
            "the timer should count as on without running");
        // Ticks at 200 and 300, if any, and none after.
        Check::RequireEqual(Form1->Angle, row.takenBack ? 10.3f : 0.0f, "the angle at the end");
        Check::RequireEqual(angleAfterIt, Form1->Angle, "the angle once the timer was gone");
        Form1 = nullptr;
    });
}

struct DialogRow {
    const char* name;
    bool ok;
    int status;
};

constexpr DialogRow Answers[] = {
    {"OK goes on", true, 0},
    {"Cancel ends the program", false, 1},
};

// An error from a handler reaches the dialog, over the main form: OK goes on
// with the event loop, Cancel ends the program with status 1. While it is
// open, the event loop runs, and errors that come meanwhile are not stacked
// on top of it.
void HandlerErrorAsksOnceOverTheForm()
{
    Check::ForEachRow<DialogRow>(Answers, [](const DialogRow& row) {
        TestPlatform::Reset();
        TestPlatform::Script().DialogOpenFor = 300;
        TestPlatform::Script().AnswerOk = row.ok;
        TApplication application(0, nullptr);
        TPlainForm* form = nullptr;
        application.CreateForm(form);
        Check::Require(form != nullptr, "no form");

        // One timer fails once, at 50 ms, and its dialog is open until
        // 350; the other fails at 70, 140, 210 and 280 meanwhile, and
        // stops failing once the first dialog has been answered.
        int ticksAfterAnswer = 0;
        TTimer timer;
        timer.SetInterval(50);
        timer.SetOnTimer([&](TObject*) {
            if (TestPlatform::Dialogs().empty())
                throw std::runtime_error("The frame could not be drawn");
            ++ticksAfterAnswer;
        });
        int otherFailures = 0;
        TTimer other;
        other.SetInterval(70);
        other.SetOnTimer([&](TObject*) {
            if (TestPlatform::Now() >= 350)
                return;
            ++otherFailures;
            throw std::runtime_error("Another failure");
        });
        TestPlatform::After(625, [&] { form->Close(); });

        Check::RequireEqual(application.Run(), row.status, "exit status");
        Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {1}, "dialogs shown");
        Check::RequireEqual(
            TestPlatform::Dialogs()[0].Text, std::string("The frame could not be drawn"), "the dialog");
        Check::Require(TestPlatform::Dialogs()[0].Owner == form->Handle(), "the dialog is not over the form");
        Check::RequireEqual(otherFailures, 4, "errors while the dialog was open");
        Check::RequireEqual(TestPlatform::MostDialogsOpen(), 1, "dialogs open at once");
        // After OK the timer goes on ticking (400, 450, 500, 550, 600).
        Check::RequireEqual(ticksAfterAnswer, row.ok ? 5 : 0, "ticks after the answer");
    });
}

struct DetailsRow {
    const char* name;
    const char* advice;
    const char* reason;
    std::string details;
};

// Beneath the error's text: its advice and the system's reason, each on a
// line of its own, then a blank line and what the buttons do.
void DialogDetailsGiveAdviceThenReason()
{
    const DetailsRow rows[] = {
        {"advice and reason", "Do this.", "Because.", "Do this.\nBecause.\n\n" + Choice},
        {"advice alone", "Do this.", "", "Do this.\n\n" + Choice},
        {"reason alone", "", "Because.", "Because.\n\n" + Choice},
        {"neither", "", "", Choice},
    };
    Check::ForEachRow<DetailsRow>(rows, [](const DetailsRow& row) {
        TestPlatform::Reset();
        TApplication application(0, nullptr);
        application.HandleException(
            std::make_exception_ptr(EAdvisedError("It failed", row.advice, row.reason)));
        Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {1}, "dialogs shown");
        Check::RequireEqual(TestPlatform::Dialogs()[0].Details, row.details, "the details");
    });
}

// An error from a handler goes to the application object while there is
// one; without it, it goes on up to the caller.
void ErrorsGoToTheApplicationWhileThereIsOne()
{
    TestPlatform::Reset();
    const TNotifyEvent fails = [](TObject*) { throw std::runtime_error("failed"); };
    const auto escapes = [&] {
        try {
            DispatchEvent(fails, nullptr);
        } catch (const std::runtime_error&) {
            return true;
        }
        return false;
    };
    Check::Require(escapes(), "the error was lost before the application object existed");
    {
        TApplication application(0, nullptr);
        Check::Require(!escapes(), "the error escaped the application object");
        Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {1}, "dialogs shown");
    }
    Check::Require(escapes(), "the error was lost after the application object went");
}

// The program's start-up, as the window system sees it: the layout read with
// the timer loading, which starts with its defaults once it is read; the
// creation handler, which stops it; the window and its controls made hidden,
// in the layout's order, the drawing area's context with its window; the
// window shown, and painted once the event loop runs, which binds the
// context and gives it its viewport. Then a press, two ticks each drawn and
// presented, and closing the window, which ends the program with status 0.
void StartUpAsksTheWindowSystemInOrder()
{
    TestPlatform::Reset();
    RecordingGL::Calls().clear();
    TApplication application(0, nullptr);
    application.CreateForm(Form1);
    Check::Require(Form1 != nullptr, "no form");
    Check::RequireEqual(Form1->Speed, 1.0, "Speed");
    TestPlatform::After(500, [] { TestHandle(Form1->Button1->Handle()).Press(); });
    TestPlatform::After(750, [] { Form1->Close(); });
    Check::RequireEqual(application.Run(), 0, "exit status");

    const std::vector<std::string> expected = {
        "application made",
        "timer started, every 1000 ms",
        "timer stopped",
        "window Form1 made at 257,145 687x491",
        "drawing area made at 16,8 558x466",
        "drawing area: pixel format offered",
        "drawing area: context made",
        "button Жми made at 584,128 100x213",
        "window Form1 shown",
        "event loop runs",
        "drawing area: made current",
        "timer started, every 100 ms",
        "drawing area: described as " + std::string(Unit1Layout.Components[0].AnimatedDescription),
        "drawing area: presented",
        "drawing area: presented",
        "window Form1 closed",
        "event loop ends with 0",
    };
    Check::RequireEqual(TestPlatform::Log(), expected, "what the window system was asked");
    // The viewport first, then two whole frames: 5.15 degrees turned.
    Check::RequireEqual(
        RecordingGL::Calls().front(), RecordingGL::Call("glViewport", 0, 0, 558, 466), "the first call");
    Check::RequireEqual(
        Count(RecordingGL::Calls(), RecordingGL::Call("glEnd")), std::size_t {10}, "faces drawn");
    Check::RequireEqual(Form1->Angle, 10.3f, "Angle");
    Form1 = nullptr;
}

// A component is found by its name and the class its layout gives it: a
// name with another class, or no component, finds none.
void ComponentsAreFoundByNameAndClass()
{
    TestPlatform::Reset();
    TApplication application(0, nullptr);
    application.CreateForm(Form1);
    Check::Require(Form1 != nullptr, "no form");
    Check::Require(Form1->FindComponent<TButton>("Button1") == Form1->Button1, "the button");
    Check::Require(
        Form1->FindComponent<TOpenGLControl>("OpenGLControl1") == Form1->OpenGLControl1, "the area");
    Check::Require(Form1->FindComponent<TTimer>("Timer1") == Form1->Timer1, "the timer");
    Check::Require(Form1->FindComponent<TTimer>("Button1") == nullptr, "the button as a timer");
    Check::Require(Form1->FindComponent<TButton>("OpenGLControl1") == nullptr, "the area as a button");
    Check::Require(Form1->FindComponent<TButton>("Button2") == nullptr, "a button not in the layout");
    Form1 = nullptr;
}

struct CreationRow {
    const char* name;
    std::optional<std::string> TestPlatform::TScript::*refusal;
    const char* text;
    bool areaMade;
    bool buttonMade;
};

const CreationRow Refusals[] = {
    {"the form's window", &TestPlatform::TScript::RefuseWindow, "Could not create the window Form1", false,
        false},
    {"the drawing area", &TestPlatform::TScript::RefuseArea,
        "Could not create the drawing area OpenGLControl1", false, true},
    {"the button", &TestPlatform::TScript::RefuseButton, "Could not create the button Button1", true, false},
};

// What the system will not make is named in the dialog with its reason; the
// controls that can be made still are; without its window the program ends,
// whatever the answer.
void RefusedControlIsNamedTheOthersMade()
{
    Check::ForEachRow<CreationRow>(Refusals, [](const CreationRow& row) {
        TestPlatform::Reset();
        TestPlatform::Script().*row.refusal = "the system's reason";
        TApplication application(0, nullptr);
        application.CreateForm(Form1);
        Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {1}, "dialogs shown");
        Check::RequireEqual(TestPlatform::Dialogs()[0].Text, std::string(row.text), "the dialog");
        Check::RequireEqual(
            TestPlatform::Dialogs()[0].Details, "the system's reason\n\n" + Choice, "the dialog's details");
        Check::Require(Form1 != nullptr, "no form");
        if (Form1->Handle() == nullptr) {
            Check::RequireEqual(application.Run(), 1, "exit status");
        } else {
            Check::RequireEqual(
                Form1->OpenGLControl1->Handle() != nullptr, row.areaMade, "the drawing area made");
            Check::RequireEqual(Form1->Button1->Handle() != nullptr, row.buttonMade, "the button made");
        }
        Form1 = nullptr;
    });
}

// A form whose construction fails is not kept: the dialog names the error,
// the reference stays null, and with no main window the program ends.
void FormThatFailsToBuildIsNotKept()
{
    struct TFailingForm : TForm {
        TFailingForm() { throw std::runtime_error("The form could not be built"); }
    };
    TestPlatform::Reset();
    TApplication application(0, nullptr);
    TFailingForm* form = nullptr;
    application.CreateForm(form);
    Check::Require(form == nullptr, "a form was kept");
    Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {1}, "dialogs shown");
    Check::RequireEqual(
        TestPlatform::Dialogs()[0].Text, std::string("The form could not be built"), "the dialog");
    Check::RequireEqual(application.Run(), 1, "exit status");
}

struct ContextRow {
    std::string name;
    std::optional<TContextFailure> refused; // the step the system refuses
    TPixelFormat offered;
    const char* text; // of the dialog; null for none
};

std::vector<ContextRow> ContextRows()
{
    const TPixelFormat asked = RequestedPixelFormat();
    const std::string reason = "the system's reason";
    std::vector<ContextRow> rows = {
        {"GetDC refused", TContextFailure {TContextStep::GetDC, reason}, asked,
            "LOpenGLCreateContext GetDC failed"},
        {"ChoosePixelFormat refused", TContextFailure {TContextStep::ChoosePixelFormat, reason}, asked,
            "LOpenGLCreateContext ChoosePixelFormat failed"},
        {"SetPixelFormat refused", TContextFailure {TContextStep::SetPixelFormat, reason}, asked,
            "LOpenGLCreateContext SetPixelFormat failed"},
        {"CreateContext refused", TContextFailure {TContextStep::CreateContext, reason}, asked,
            "LOpenGLCreateContext wglCreateContext failed"},
    };

    // Which formats the system offers are good enough: what was asked for,
    // fewer colour bits (a 16-bit screen) or more of anything, and sizes the
    // system does not tell; not one without a depth buffer or a colour, nor
    // one that is no double-buffered RGBA OpenGL window format.
    const auto offering = [&](const char* name, auto change, bool goodEnough) {
        TPixelFormat format = asked;
        change(format);
        rows.push_back({name, std::nullopt, format,
            goodEnough ? nullptr : "LOpenGLCreateContext ChoosePixelFormat failed"});
    };
    offering(
        "offered what it asks for", [](TPixelFormat&) {}, true);
    offering(
        "16-bit colour, deeper depth buffer",
        [](TPixelFormat& f) {
            f.ColourBits = 16;
            f.RedBits = 5;
            f.GreenBits = 6;
            f.BlueBits = 5;
            f.DepthBits = 32;
        },
        true);
    offering(
        "alpha, stencil and accumulation bits on top",
        [](TPixelFormat& f) {
            f.AlphaBits = 8;
            f.StencilBits = 8;
            f.AccumBits = 64;
        },
        true);
    offering(
        "sizes not told",
        [](TPixelFormat& f) {
            f.ColourBits = f.RedBits = f.GreenBits = f.BlueBits = -1;
            f.AlphaBits = f.DepthBits = f.StencilBits = f.AccumBits = -1;
        },
        true);
    offering(
        "no depth buffer", [](TPixelFormat& f) { f.DepthBits = 0; }, false);
    offering(
        "no colour bits", [](TPixelFormat& f) { f.ColourBits = 0; }, false);
    offering(
        "no red bits", [](TPixelFormat& f) { f.RedBits = 0; }, false);
    offering(
        "no green bits", [](TPixelFormat& f) { f.GreenBits = 0; }, false);
    offering(
        "no blue bits", [](TPixelFormat& f) { f.BlueBits = 0; }, false);
    offering(
        "not for a window", [](TPixelFormat& f) { f.DrawToWindow = false; }, false);
    offering(
        "no OpenGL", [](TPixelFormat& f) { f.OpenGL = false; }, false);
    offering(
        "single-buffered", [](TPixelFormat& f) { f.DoubleBuffer = false; }, false);
    offering(
        "colour-indexed", [](TPixelFormat& f) { f.RGBA = false; }, false);
    return rows;
}

// The drawing area's context, set up as the window is made: a step the
// system refuses, or a format it offers that is not good enough, is named in
// the dialog, with what went wrong in the system's words, what can be done
// about it and the system's reason (none where it refused nothing). The
// window is made all the same, its button works, and nothing is drawn into
// the area or presented.
void UnfitContextIsReportedNothingDrawn()
{
    const std::vector<ContextRow> rows = ContextRows();
    Check::ForEachRow<ContextRow>(rows, [](const ContextRow& row) {
        TestPlatform::Reset();
        TestPlatform::Script().ContextFailure = row.refused;
        TestPlatform::Script().Offered = row.offered;
        RecordingGL::Calls().clear();
        TApplication application(0, nullptr);
        application.CreateForm(Form1);
        Check::Require(Form1 != nullptr && Form1->Handle() != nullptr, "no window");
        TestPlatform::After(100, [] { TestHandle(Form1->Button1->Handle()).Press(); });
        TestPlatform::After(350, [] { Form1->Close(); });
        Check::RequireEqual(application.Run(), 0, "exit status");
        Check::RequireEqual(Form1->Angle, 10.3f, "the angle after two ticks");
        const std::size_t presented = Count(TestPlatform::Log(), "drawing area: presented");
        if (row.text == nullptr) {
            Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {0}, "dialogs shown");
            Check::RequireEqual(presented, std::size_t {2}, "frames presented");
            Form1 = nullptr;
            return;
        }
        Check::RequireEqual(TestPlatform::Dialogs().size(), std::size_t {1}, "dialogs shown");
        Check::RequireEqual(TestPlatform::Dialogs()[0].Text, std::string(row.text), "the dialog");
        const std::string& details = TestPlatform::Dialogs()[0].Details;
        const std::string remedy
            = Native::ContextFailureRemedy(row.refused ? row.refused->Step : TContextStep::ChoosePixelFormat);
        const std::string reason = row.refused ? "\n" + row.refused->Reason : "";
        Check::Require(details.starts_with("The test platform ")
                && details.ends_with(" " + remedy + reason + "\n\n" + Choice),
            "the details are " + Check::Text(details));
        Check::RequireEqual(Logged("drawing area: made current").size(), std::size_t {0}, "contexts bound");
        Check::RequireEqual(Count(RecordingGL::Calls(), RecordingGL::Call("glViewport", 0, 0, 558, 466)),
            std::size_t {0}, "viewports set");
        Check::RequireEqual(presented, std::size_t {0}, "frames presented");
        Form1 = nullptr;
    });
}

struct PresentRow {
    const char* name;
    bool shown;
    bool minimised;
    bool presents;
};

constexpr PresentRow Presenting[] = {
    {"shown", true, false, true},
    {"hidden", false, false, false},
    {"minimised", true, true, false},
};

// A frame is presented only while it can be seen: not while the form is
// hidden or minimised. Where the window system has not said so, the area
// learns it only at the frame's end: that frame is drawn all the same.
void PresentOnlyWhileVisible()
{
    Check::ForEachRow<PresentRow>(Presenting, [](const PresentRow& row) {
        TestPlatform::Reset();
        TApplication application(0, nullptr);
        application.CreateForm(Form1);
        if (row.shown)
            Form1->Show();
        TestPlatform::RunFor(0);
        TestHandle(Form1->Handle()).SetMinimised(row.minimised);
        RecordingGL::Calls().clear();
        Form1->Timer1Timer(Form1->Timer1);
        Check::RequireEqual(Count(TestPlatform::Log(), "drawing area: presented"),
            std::size_t {row.presents ? 1u : 0u}, "frames presented");
        Check::RequireEqual(
            Count(RecordingGL::Calls(), RecordingGL::Call("glEnd")), std::size_t {5}, "faces drawn");
        Form1 = nullptr;
    });
}

// What one tick of the animation did.
struct TickSeen {
    double at = 0; // on the clock
    std::vector<std::string> calls; // what it drew
    std::size_t presented = 0;
};

// The calls of the frame that the tick after ticks advances draws.
std::vector<std::string> FrameOfTick(int ticks)
{
    float angle = 0.0f;
    float axisX = 0.0f;
    float axisY = 0.0f;
    for (int tick = 0; tick < ticks; ++tick)
        AdvancePose(angle, axisX, axisY, 1.0);
    const std::vector<std::string> before = std::move(RecordingGL::Calls());
    RecordingGL::Calls().clear();
    DrawPyramidFrame(RecordingGL::Table(), angle, axisX, axisY,
        static_cast<double>(Unit1Layout.Bounds.Width) / static_cast<double>(Unit1Layout.Bounds.Height));
    std::vector<std::string> frame = std::move(RecordingGL::Calls());
    RecordingGL::Calls() = before;
    return frame;
}

struct UnseenRow {
    const char* name = nullptr;
    bool told = false; // the window system tells the area as the form is minimised
    bool painted = false; // and paints it once the form is restored
    // Which of the seven ticks drew a frame: two shown, three minimised,
    // two restored.
    std::vector<bool> drawn;
};

const UnseenRow Unseen[] = {
    {"told as minimised, painted as restored", true, true, {true, true, false, false, false, true, true}},
    // The first tick cannot know: it draws, and only its end learns.
    {"not told as minimised", false, true, {true, true, true, false, false, true, true}},
    // The first tick after learns at its end that the area is seen again.
    {"not painted as restored", true, false, {true, true, false, false, false, false, true}},
};

// While the drawing area cannot be seen, a tick draws nothing and presents
// nothing, so that nothing piles up in the window system; the pose turns on
// and the ticks keep their times. Once the area can be seen again, the next
// tick draws the pose reached, whole.
void NothingDrawnWhileUnseen()
{
    Check::ForEachRow<UnseenRow>(Unseen, [](const UnseenRow& row) {
        TestPlatform::Reset();
        TApplication application(0, nullptr);
        application.CreateForm(Form1);
        std::vector<TickSeen> ticks;
        Form1->Timer1->SetOnTimer([&ticks](TObject* sender) {
            RecordingGL::Calls().clear();
            const std::size_t presented = Count(TestPlatform::Log(), "drawing area: presented");
            Form1->Timer1Timer(sender);
            ticks.push_back({TestPlatform::Now(), RecordingGL::Calls(),
                Count(TestPlatform::Log(), "drawing area: presented") - presented});
        });
        TestPlatform::TestWindow& window = TestHandle(Form1->Handle());
        TestPlatform::After(50, [] { TestHandle(Form1->Button1->Handle()).Press(); });
        TestPlatform::After(280, [&] {
            if (row.told)
                window.Minimise();
            else
                window.SetMinimised(true);
        });
        TestPlatform::After(580, [&] {
            if (row.painted)
                window.Restore();
            else
                window.SetMinimised(false);
        });
        TestPlatform::After(790, [] { Form1->Close(); });
        Check::RequireEqual(application.Run(), 0, "exit status");

        Check::RequireEqual(ticks.size(), row.drawn.size(), "ticks");
        for (std::size_t tick = 0; tick < ticks.size(); ++tick) {
            const std::string which = "tick " + std::to_string(tick);
            Check::RequireEqual(ticks[tick].at, 150.0 + 100.0 * static_cast<double>(tick), which + " at");
            const std::vector<std::string> expected
                = row.drawn[tick] ? FrameOfTick(static_cast<int>(tick)) : std::vector<std::string> {};
            const std::string difference = RecordingGL::FirstDifference(ticks[tick].calls, expected);
            std::string drew = which + " drew: ";
            drew += difference;
            Check::Require(difference.empty(), drew);
            const bool seen = tick < 2 || tick >= 5;
            Check::RequireEqual(
                ticks[tick].presented, std::size_t {row.drawn[tick] && seen ? 1u : 0u}, which + " presented");
        }
        float angle = 0.0f;
        float axisX = 0.0f;
        float axisY = 0.0f;
        for (std::size_t tick = 0; tick < ticks.size(); ++tick)
            AdvancePose(angle, axisX, axisY, 1.0);
        Check::RequireEqual(Form1->Angle, angle, "Angle");
        Form1 = nullptr;
    });
    // Nothing of the last form's is left muting what a new one draws.
    RecordingGL::Calls().clear();
    DrawPyramidFrame(GL, 0.0f, 0.0f, 0.0f, 1.0);
    Check::Require(!RecordingGL::Calls().empty(), "nothing drawn once the form has gone");
}

// What screen readers are told of the form and its controls: the roles the
// components give, the names, descriptions and languages of the layout.
void ScreenReadersGetRolesNamesLanguages()
{
    TestPlatform::Reset();
    TApplication application(0, nullptr);
    application.CreateForm(Form1);
    const TComponentLayout& area = Unit1Layout.Components[0];
    const TComponentLayout& button = Unit1Layout.Components[1];
    struct Told {
        const char* what = nullptr;
        Native::TAccessible accessible;
        Native::TAccessible expected;
    };
    const Told told[] = {
        {"the window", TestHandle(Form1->Handle()).Accessible(),
            {Native::TAccessibleRole::Frame, "Form1", "", "en"}},
        {"the button", TestHandle(Form1->Button1->Handle()).Accessible(),
            {Native::TAccessibleRole::PushButton, "Жми", "", "ru"}},
        {"the drawing area", TestHandle(Form1->OpenGLControl1->Handle()).Accessible(),
            {Native::TAccessibleRole::Picture, std::string(area.AccessibleName),
                std::string(area.AccessibleDescription), ""}},
    };
    Check::RequireEqual(std::string(button.Caption), std::string("Жми"), "the button's caption");
    for (const Told& row : told) {
        const std::string what = row.what;
        Check::Require(row.accessible.Role == row.expected.Role, what + "'s role");
        Check::RequireEqual(row.accessible.Name, row.expected.Name, what + "'s name");
        Check::RequireEqual(row.accessible.Description, row.expected.Description, what + "'s description");
        Check::RequireEqual(row.accessible.Language, row.expected.Language, what + "'s language");
    }
    Form1 = nullptr;
}

struct AnimatedRow {
    const char* name = nullptr;
    bool minimised = false;
    std::optional<TContextFailure> refused;
    bool announced = false;
};

const AnimatedRow Animated[] = {
    {"shown", false, std::nullopt, true},
    // Its frames cannot be seen, but the animation runs.
    {"minimised", true, std::nullopt, true},
    // Without a context nothing is drawn: the area says so still.
    {"no context", false, TContextFailure {TContextStep::CreateContext, "refused"}, false},
};

// The first frame drawn starts the animation: the drawing area's description
// becomes the layout's animated one, and screen readers are told so once,
// however many frames follow.
void DescriptionFollowsTheAnimation()
{
    Check::ForEachRow<AnimatedRow>(Animated, [](const AnimatedRow& row) {
        TestPlatform::Reset();
        TestPlatform::Script().ContextFailure = row.refused;
        TApplication application(0, nullptr);
        application.CreateForm(Form1);
        TestPlatform::After(100, [&row] {
            TestHandle(Form1->Handle()).SetMinimised(row.minimised);
            TestHandle(Form1->Button1->Handle()).Press();
        });
        TestPlatform::After(450, [] { Form1->Close(); });
        Check::RequireEqual(application.Run(), 0, "exit status");
        const TComponentLayout& area = Unit1Layout.Components[0];
        const std::string animated(area.AnimatedDescription);
        Check::RequireEqual(Logged("drawing area: described as"),
            row.announced ? std::vector<std::string> {"drawing area: described as " + animated}
                          : std::vector<std::string> {},
            "what screen readers were told");
        Check::RequireEqual(TestHandle(Form1->OpenGLControl1->Handle()).Accessible().Description,
            row.announced ? animated : std::string(area.AccessibleDescription), "the description");
        Form1 = nullptr;
    });
}

// The viewport is the area's full size in device pixels from its first
// paint on, which binds its context; set again only when that size has
// changed (the area moved to a screen of another scale): at the paint that
// finds it so, or where none comes, at the end of the tick that drew the
// frame for the old size, which is not presented.
void ViewportIsTheAreasDeviceSize()
{
    TestPlatform::Reset();
    RecordingGL::Calls().clear();
    TApplication application(0, nullptr);
    application.CreateForm(Form1);
    TestPlatform::TestGLArea& area = TestHandle(Form1->OpenGLControl1->Handle());
    const auto viewports = [] {
        std::vector<std::string> calls;
        for (const std::string& call : RecordingGL::Calls())
            if (call.starts_with("glViewport("))
                calls.push_back(call);
        return calls;
    };
    Check::RequireEqual(viewports(), std::vector<std::string> {}, "viewports before the first paint");
    Form1->Show();
    TestPlatform::RunFor(0);
    area.Paint();
    Form1->Timer1Timer(Form1->Timer1);
    const std::string designed = RecordingGL::Call("glViewport", 0, 0, 558, 466);
    Check::RequireEqual(
        viewports(), std::vector<std::string> {designed}, "viewports after paints and a tick");

    area.SetDeviceSize({837, 699});
    area.Paint();
    area.Paint();
    Form1->Timer1Timer(Form1->Timer1);
    area.SetDeviceSize({558, 466});
    area.Paint();
    Check::RequireEqual(viewports(),
        std::vector<std::string> {designed, RecordingGL::Call("glViewport", 0, 0, 837, 699), designed},
        "viewports at 150 % and back");

    // At 200 % with no paint to say so.
    const std::size_t presented = Count(TestPlatform::Log(), "drawing area: presented");
    area.SetDeviceSize({1116, 932});
    Form1->Timer1Timer(Form1->Timer1);
    Check::RequireEqual(
        viewports().back(), RecordingGL::Call("glViewport", 0, 0, 1116, 932), "the viewport at 200 %");
    Check::RequireEqual(Count(TestPlatform::Log(), "drawing area: presented"), presented,
        "frames presented for the old size");
    Form1->Timer1Timer(Form1->Timer1);
    Form1->Timer1Timer(Form1->Timer1);
    Check::RequireEqual(viewports().size(), std::size_t {4}, "viewports set");
    Check::RequireEqual(Count(TestPlatform::Log(), "drawing area: presented"), presented + 2,
        "frames presented for the new size");
    Form1 = nullptr;
}

struct PlacementRow {
    const char* name;
    TBounds available;
    TestPlatform::TScript::TMargins margins;
    bool framedWhenMade;
    bool framedAgain; // after the user has moved it
    std::vector<std::string> expected; // what the window system was asked of the window
};

// Where the window goes: at its designed place where it fits on the screen's
// available area; otherwise moved, never resized, so that as much of it as
// possible is in view. Its frame counts once it is known: before the window
// is shown where the system frames it as it makes it; where a window manager
// frames it once it is shown, then, once: later frames move nothing.
void WindowIsMovedNeverResizedIntoView()
{
    const PlacementRow rows[] = {
        {"fits", {0, 0, 1280, 1024}, {}, false, false,
            {"window Form1 made at 257,145 687x491", "window Form1 shown"}},
        {"a smaller screen", {0, 0, 640, 480}, {}, false, false,
            {"window Form1 made at 0,0 687x491", "window Form1 shown"}},
        {"a panel above its place", {0, 200, 1280, 824}, {}, false, false,
            {"window Form1 made at 257,200 687x491", "window Form1 shown"}},
        {"framed once shown, fits", {0, 0, 1280, 1024}, {1, 20, 1, 5}, false, false,
            {"window Form1 made at 257,145 687x491", "window Form1 shown", "window Form1 framed"}},
        {"framed once shown, then too big for its place", {0, 0, 800, 600}, {1, 20, 1, 5}, false, false,
            {"window Form1 made at 113,109 687x491", "window Form1 shown", "window Form1 framed",
                "window Form1 moved to 111,84"}},
        {"framed as made, too big for its place", {0, 0, 800, 600}, {1, 20, 1, 5}, true, false,
            {"window Form1 made at 113,109 687x491", "window Form1 moved to 111,84", "window Form1 shown"}},
        {"framed again after the user moved it", {0, 0, 800, 600}, {1, 20, 1, 5}, false, true,
            {"window Form1 made at 113,109 687x491", "window Form1 shown", "window Form1 framed",
                "window Form1 moved to 111,84", "window Form1 dragged to 200,150", "window Form1 framed"}},
    };
    Check::ForEachRow<PlacementRow>(rows, [](const PlacementRow& row) {
        TestPlatform::Reset();
        TestPlatform::Script().Available = row.available;
        TestPlatform::Script().FrameMargins = row.margins;
        TestPlatform::Script().FramedWhenMade = row.framedWhenMade;
        TApplication application(0, nullptr);
        application.CreateForm(Form1);
        Form1->Show();
        TestPlatform::RunFor(0);
        if (row.framedAgain) {
            TestPlatform::TestWindow& window = TestHandle(Form1->Handle());
            window.Drag(200, 150);
            window.Reframe({4, 30, 4, 4});
        }
        Check::RequireEqual(Logged("window "), row.expected, "the window");
        Form1 = nullptr;
    });
}

const Check::Case Cases[] = {
    {"changesRestartThePeriod", ChangesRestartThePeriod},
    {"loadingDefersTheStart", LoadingDefersTheStart},
    {"noTickInsideATick", NoTickInsideATick},
    {"missingTimerIsReportedAndTheAnimationStays", MissingTimerIsReportedAndTheAnimationStays},
    {"handlerErrorAsksOnceOverTheForm", HandlerErrorAsksOnceOverTheForm},
    {"dialogDetailsGiveAdviceThenReason", DialogDetailsGiveAdviceThenReason},
    {"errorsGoToTheApplicationWhileThereIsOne", ErrorsGoToTheApplicationWhileThereIsOne},
    {"startUpAsksTheWindowSystemInOrder", StartUpAsksTheWindowSystemInOrder},
    {"componentsAreFoundByNameAndClass", ComponentsAreFoundByNameAndClass},
    {"refusedControlIsNamedTheOthersMade", RefusedControlIsNamedTheOthersMade},
    {"formThatFailsToBuildIsNotKept", FormThatFailsToBuildIsNotKept},
    {"unfitContextIsReportedNothingDrawn", UnfitContextIsReportedNothingDrawn},
    {"presentOnlyWhileVisible", PresentOnlyWhileVisible},
    {"tickDrawsNothingWhileTheAreaCannotBeSeen", NothingDrawnWhileUnseen},
    {"viewportIsTheAreasDeviceSize", ViewportIsTheAreasDeviceSize},
    {"screenReadersGetRolesNamesLanguages", ScreenReadersGetRolesNamesLanguages},
    {"descriptionFollowsTheAnimation", DescriptionFollowsTheAnimation},
    {"windowIsMovedNeverResizedIntoView", WindowIsMovedNeverResizedIntoView},
};

} // namespace

int main(int argc, char** argv)
{
    // What the program would draw is written down.
    GL = RecordingGL::Table();
    return Check::Run("components_test", Cases, argc, argv);
}
