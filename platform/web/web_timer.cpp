#include "platform/tick_grid.h"
#include "platform/web/web_native.h"

#include <memory>
#include <utility>

namespace {

// A browser's timeout, armed for one slot of the timer's grid at a time
// (TTickGrid), as the Win32 timer is: a firing close enough to its slot is
// a tick, ticks stay on the grid laid from the start, and none is made up.
// (A repeating setInterval does not keep the grid in every browser: some
// fire each of its ticks a little late, counted from the last.) Browsers
// never fire a timeout early, but may, while the page cannot be seen, fire
// it as late as a second or more: then the one late tick comes, and the
// next is on the grid again.
class WebSystemTimer final : public Native::SystemTimer, public WebEventTarget {
public:
    explicit WebSystemTimer(std::function<void()> tick)
        : FTick(std::move(tick))
        , FTimeout(pyramid_timeout_create(this))
    {
    }

    ~WebSystemTimer() override { pyramid_timeout_destroy(FTimeout); }
    WebSystemTimer(const WebSystemTimer&) = delete;
    WebSystemTimer& operator=(const WebSystemTimer&) = delete;

    void Start(int milliseconds) override
    {
        Stop();
        pyramid_timeout_arm(FTimeout, FGrid.Start(pyramid_clock_now(), milliseconds));
    }

    void Stop() override
    {
        if (!FGrid.Running())
            return;
        pyramid_timeout_disarm(FTimeout);
        FGrid.Stop();
    }

    // The timeout fired.
    void PageEvent() override
    {
        FGrid.Deliver(
            pyramid_clock_now,
            [this](int wait) {
                pyramid_timeout_arm(FTimeout, wait);
                return true;
            },
            FTick, FAlive);
    }

private:
    std::function<void()> FTick;
    WebHandle FTimeout;
    // The page's clock (performance.now()) counts whole milliseconds in some
    // browsers; a timeout is armed for whole milliseconds.
    TTickGrid FGrid {{1.0, 1}};
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

} // namespace

// The browser never takes back a timeout it has been given: lost is never
// called.
std::unique_ptr<Native::SystemTimer> Native::CreateSystemTimer(
    std::function<void()> tick, const std::function<void(const std::string&)>& /*lost*/)
{
    return std::make_unique<WebSystemTimer>(std::move(tick));
}
