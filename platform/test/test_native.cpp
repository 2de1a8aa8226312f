#include "platform/test/test_native.h"

#include "platform/tick_grid.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace TestPlatform {

namespace {

    class TestSystemTimer;

    // Something the event loop runs when the clock reaches Due. Among those
    // due at one time, the one scheduled first runs first.
    struct TEvent {
        double Due = 0;
        unsigned long long Order = 0;
        const void* Owner = nullptr; // what it goes with, if anything
        std::function<void()> Action;
    };

    struct TSystem {
        double Clock = 0;
        unsigned long long Scheduled = 0;
        std::vector<TEvent> Events;
        std::vector<TestSystemTimer*> Timers;
        TScript Script;
        std::vector<std::string> Log;
        std::vector<TDialog> Dialogs;
        int DialogsOpen = 0;
        int MostDialogsOpen = 0;
        std::optional<int> Quit; // the exit code, once the program has asked to end
    };

    TSystem& System()
    {
        static TSystem system;
        return system;
    }

    void Say(std::string line)
    {
        System().Log.push_back(std::move(line));
    }

    std::string Place(const TBounds& bounds)
    {
        return std::to_string(bounds.Left) + "," + std::to_string(bounds.Top) + " "
            + std::to_string(bounds.Width) + "x" + std::to_string(bounds.Height);
    }

    void Schedule(const void* owner, double delay, std::function<void()> action)
    {
        TSystem& system = System();
        system.Events.push_back({system.Clock + delay, system.Scheduled++, owner, std::move(action)});
    }

    // Drops what was scheduled for owner, which is going.
    void Cancel(const void* owner)
    {
        std::erase_if(System().Events, [owner](const TEvent& event) { return event.Owner == owner; });
    }

    // A periodic timer, armed for one wait at a time on the grid of its
    // period (TTickGrid), as Windows' timers are. It fires exactly when
    // armed: every tick comes on its slot, and slots that pass while a tick's
    // handler runs are skipped.
    class TestSystemTimer final : public Native::SystemTimer {
    public:
        TestSystemTimer(std::function<void()> tick, std::function<void(const std::string&)> lost)
            : FTick(std::move(tick))
            , FLost(std::move(lost))
        {
            System().Timers.push_back(this);
        }

        ~TestSystemTimer() override { std::erase(System().Timers, this); }
        TestSystemTimer(const TestSystemTimer&) = delete;
        TestSystemTimer& operator=(const TestSystemTimer&) = delete;

        void Start(int milliseconds) override
        {
            Stop();
            if (System().Script.RefuseTimer)
                throw Native::ERefused(*System().Script.RefuseTimer);
            Arm(FGrid.Start(Now(), milliseconds));
            Say("timer started, every " + std::to_string(milliseconds) + " ms");
        }

        void Stop() override
        {
            if (!FGrid.Running())
                return;
            FGrid.Stop();
            FDue.reset();
            Say("timer stopped");
        }

        // When it fires next, and its place among what falls due then.
        std::optional<TEvent> Next() const
        {
            if (!FDue)
                return std::nullopt;
            return TEvent {*FDue, FOrder, this, {}};
        }

        void Fire()
        {
            FDue.reset();
            FGrid.Deliver(
                Now,
                [this](int wait) {
                    Arm(wait);
                    return true;
                },
                FTick, FAlive);
        }

        void TakeBack(const std::string& reason)
        {
            if (!FGrid.Running())
                return;
            FGrid.Stop();
            FDue.reset();
            Say("timer taken back");
            FLost(reason);
        }

    private:
        void Arm(int wait)
        {
            FDue = Now() + wait;
            FOrder = System().Scheduled++;
        }

        std::function<void()> FTick;
        std::function<void(const std::string&)> FLost;
        TTickGrid FGrid {{0.0, 1}};
        std::optional<double> FDue;
        unsigned long long FOrder = 0;
        std::shared_ptr<int> FAlive = std::make_shared<int>(0);
    };

    // Runs the first event or timer due no later than limit, the clock moved
    // on to its time; false when nothing is due by then.
    bool RunNext(double limit)
    {
        TSystem& system = System();
        const auto earlier = [](const TEvent& one, const TEvent& other) {
            return std::tie(one.Due, one.Order) < std::tie(other.Due, other.Order);
        };
        const auto event = std::min_element(system.Events.begin(), system.Events.end(), earlier);
        TestSystemTimer* timer = nullptr;
        std::optional<TEvent> next;
        if (event != system.Events.end())
            next = *event;
        for (TestSystemTimer* candidate : system.Timers) {
            const std::optional<TEvent> due = candidate->Next();
            if (due && (!next || earlier(*due, *next))) {
                next = due;
                timer = candidate;
            }
        }
        if (!next || next->Due > limit)
            return false;
        system.Clock = std::max(system.Clock, next->Due);
        if (timer != nullptr) {
            timer->Fire();
        } else {
            const std::function<void()> action = std::move(event->Action);
            system.Events.erase(event);
            action();
        }
        return true;
    }

    class TestApplication final : public Native::Application {
    public:
        TestApplication() { Say("application made"); }

        // Until the program asks to end, or for a minute of the clock.
        int Run() override
        {
            Say("event loop runs");
            const double limit = Now() + 60'000;
            while (!System().Quit)
                if (!RunNext(limit))
                    return StillWaiting;
            return *System().Quit;
        }

        void Quit(int exitCode) override
        {
            Say("event loop ends with " + std::to_string(exitCode));
            System().Quit = exitCode;
        }

        // Open as long as the script says, with the event loop running, as a
        // modal dialog runs it; until the program ends, at most.
        bool ShowError(Native::Window* owner, const std::string& text, const std::string& details) override
        {
            TSystem& system = System();
            system.Dialogs.push_back({owner, text, details});
            Say("dialog: " + text);
            system.MostDialogsOpen = std::max(system.MostDialogsOpen, ++system.DialogsOpen);
            RunFor(system.Script.DialogOpenFor);
            --system.DialogsOpen;
            return system.Script.AnswerOk;
        }
    };

} // namespace

TScript& Script()
{
    return System().Script;
}

void Reset()
{
    TSystem& system = System();
    system.Clock = 0;
    system.Events.clear();
    system.Script = {};
    system.Log.clear();
    system.Dialogs.clear();
    system.DialogsOpen = 0;
    system.MostDialogsOpen = 0;
    system.Quit.reset();
}

std::vector<std::string>& Log()
{
    return System().Log;
}

double Now()
{
    return System().Clock;
}

void RunFor(double milliseconds)
{
    const double end = Now() + milliseconds;
    while (!System().Quit && RunNext(end)) { }
    System().Clock = std::max(System().Clock, end);
}

void Spend(double milliseconds)
{
    System().Clock += milliseconds;
}

void After(double delay, std::function<void()> action)
{
    Schedule(nullptr, delay, std::move(action));
}

std::vector<TDialog>& Dialogs()
{
    return System().Dialogs;
}

int MostDialogsOpen()
{
    return System().MostDialogsOpen;
}

void TakeBackTimers(const std::string& reason)
{
    for (TestSystemTimer* timer : std::vector<TestSystemTimer*>(System().Timers))
        timer->TakeBack(reason);
}

TestWindow::TestWindow(const TFormLayout& layout, Native::TAccessible accessible,
    std::function<void()> closed, std::function<void()> framed)
    : FCaption(layout.Caption)
    , FAccessible(std::move(accessible))
    , FClosed(std::move(closed))
    , FFramed(std::move(framed))
    , FLeft(layout.Bounds.Left)
    , FTop(layout.Bounds.Top)
    , FClientSize {layout.Bounds.Width, layout.Bounds.Height}
    , FMargins(Script().FrameMargins)
    , FFramedYet(Script().FramedWhenMade)
{
    if (Script().RefuseWindow)
        throw Native::ERefused(*Script().RefuseWindow);
    Say("window " + FCaption + " made at " + Place(layout.Bounds));
}

TestWindow::~TestWindow()
{
    Cancel(this);
}

void TestWindow::Show()
{
    FShown = true;
    Say("window " + FCaption + " shown");
    const bool framing
        = FMargins.Left != 0 || FMargins.Top != 0 || FMargins.Right != 0 || FMargins.Bottom != 0;
    if (framing && !FFramedYet)
        Schedule(this, 0, [this] { Reframe(FMargins); });
    Expose();
}

void TestWindow::Reframe(const TScript::TMargins& margins)
{
    FMargins = margins;
    FFramedYet = true;
    Say("window " + FCaption + " framed");
    if (FFramed)
        FFramed();
}

void TestWindow::Drag(int left, int top)
{
    FLeft = left;
    FTop = top;
    Say("window " + FCaption + " dragged to " + std::to_string(left) + "," + std::to_string(top));
}

void TestWindow::Close()
{
    FShown = false;
    Say("window " + FCaption + " closed");
    if (FClosed)
        FClosed();
}

TBounds TestWindow::Frame() const
{
    const TScript::TMargins margins = FFramedYet ? FMargins : TScript::TMargins {};
    return {FLeft, FTop, FClientSize.Width + margins.Left + margins.Right,
        FClientSize.Height + margins.Top + margins.Bottom};
}

void TestWindow::MoveFrame(int left, int top)
{
    FLeft = left;
    FTop = top;
    Say("window " + FCaption + " moved to " + std::to_string(left) + "," + std::to_string(top));
}

void TestWindow::Minimise()
{
    FMinimised = true;
    Expose();
}

void TestWindow::Restore()
{
    FMinimised = false;
    Expose();
}

void TestWindow::Expose()
{
    for (TestGLArea* area : FAreas)
        Schedule(area, 0, [area] { area->Paint(); });
}

TestButton::TestButton(
    const TComponentLayout& layout, Native::TAccessible accessible, std::function<void()> clicked)
    : FAccessible(std::move(accessible))
    , FClicked(std::move(clicked))
{
    if (Script().RefuseButton)
        throw Native::ERefused(*Script().RefuseButton);
    Say("button " + std::string(layout.Caption) + " made at " + Place(layout.Bounds));
}

TestGLArea::TestGLArea(
    TestWindow& parent, const TBounds& bounds, Native::TAccessible accessible, std::function<void()> paint)
    : FParent(parent)
    , FAccessible(std::move(accessible))
    , FPaint(std::move(paint))
    , FDeviceSize {bounds.Width, bounds.Height}
{
    if (Script().RefuseArea)
        throw Native::ERefused(*Script().RefuseArea);
    Say("drawing area made at " + Place(bounds));
    FParent.AddArea(*this);
}

TestGLArea::~TestGLArea()
{
    Cancel(this);
    FParent.RemoveArea(*this);
}

namespace {

    // The failure the script has for step, if any.
    std::optional<TContextFailure> Failing(TContextStep step)
    {
        const std::optional<TContextFailure>& failure = Script().ContextFailure;
        if (failure && failure->Step == step)
            return failure;
        return std::nullopt;
    }

} // namespace

std::optional<TContextFailure> TestGLArea::ChoosePixelFormat(const TPixelFormat&, TPixelFormat& offered)
{
    for (const TContextStep step : {TContextStep::GetDC, TContextStep::ChoosePixelFormat})
        if (std::optional<TContextFailure> failed = Failing(step))
            return failed;
    offered = Script().Offered;
    Say("drawing area: pixel format offered");
    return std::nullopt;
}

std::optional<TContextFailure> TestGLArea::CreateContext()
{
    for (const TContextStep step : {TContextStep::SetPixelFormat, TContextStep::CreateContext})
        if (std::optional<TContextFailure> failed = Failing(step))
            return failed;
    FHasContext = true;
    Say("drawing area: context made");
    return std::nullopt;
}

bool TestGLArea::MakeCurrent()
{
    Say("drawing area: made current");
    return FHasContext;
}

void TestGLArea::SwapBuffers()
{
    Say("drawing area: presented");
}

void TestGLArea::SetDescription(const std::string& description)
{
    FAccessible.Description = description;
    Say("drawing area: described as " + description);
}

} // namespace TestPlatform

std::unique_ptr<Native::Window> Native::CreateFormWindow(const TFormLayout& layout,
    const TAccessible& accessible, std::function<void()> closed, std::function<void()> framed)
{
    return std::make_unique<TestPlatform::TestWindow>(
        layout, accessible, std::move(closed), std::move(framed));
}

TBounds Native::AvailableArea(const TBounds&)
{
    return TestPlatform::Script().Available;
}

std::unique_ptr<Native::Button> Native::CreatePushButton(
    Window&, const TComponentLayout& layout, const TAccessible& accessible, std::function<void()> clicked)
{
    return std::make_unique<TestPlatform::TestButton>(layout, accessible, std::move(clicked));
}

std::unique_ptr<Native::GLArea> Native::CreateGLArea(
    Window& parent, const TBounds& bounds, const TAccessible& accessible, std::function<void()> paint)
{
    return std::make_unique<TestPlatform::TestGLArea>(
        TestPlatform::TestHandle(&parent), bounds, accessible, std::move(paint));
}

std::unique_ptr<Native::SystemTimer> Native::CreateSystemTimer(
    std::function<void()> tick, const std::function<void(const std::string& reason)>& lost)
{
    return std::make_unique<TestPlatform::TestSystemTimer>(std::move(tick), lost);
}

std::unique_ptr<Native::Application> Native::CreateApplication(int, char**)
{
    return std::make_unique<TestPlatform::TestApplication>();
}

// The tests hand the frame a recording table of their own.
std::unique_ptr<Native::Library> Native::OpenLibrary(const char*)
{
    return nullptr;
}

void Native::ReportStartupFailure(const std::string& line)
{
    TestPlatform::Say("start-up failure: " + line);
}

void Native::ShowInformation(const std::string& text)
{
    TestPlatform::Say("information: " + text);
}

std::string Native::ToolkitOptionsHelp()
{
    return {};
}

std::string Native::GraphicsSystemName()
{
    return "The test platform";
}

std::string Native::ContextFailureRemedy(TContextStep step)
{
    return "(what can be done at step " + std::to_string(static_cast<int>(step)) + ")";
}
