#include "platform/web/web_native.h"

#include <utility>

namespace {

// A repeating timer of the browser (setInterval). The browser keeps its
// ticks on the grid laid from the start and skips, rather than makes up,
// those that fall due while the page is busy; it slows them down while the
// page cannot be seen.
class WebSystemTimer final : public Native::SystemTimer, public WebEventTarget {
public:
    explicit WebSystemTimer(std::function<void()> tick)
        : FTick(std::move(tick))
    {
    }

    ~WebSystemTimer() override { Stop(); }
    WebSystemTimer(const WebSystemTimer&) = delete;
    WebSystemTimer& operator=(const WebSystemTimer&) = delete;

    void Start(int milliseconds) override
    {
        Stop();
        FHandle = pyramid_timer_start(this, milliseconds);
    }

    void Stop() override
    {
        if (FHandle == 0)
            return;
        pyramid_timer_stop(FHandle);
        FHandle = 0;
    }

    // The tick's handler may stop this timer, or destroy it.
    void PageEvent() override { FTick(); }

private:
    std::function<void()> FTick;
    WebHandle FHandle = 0;
};

} // namespace

// The browser never takes back a repeating timer it has started: lost is
// never called.
std::unique_ptr<Native::SystemTimer> Native::CreateSystemTimer(
    std::function<void()> tick, const std::function<void(const std::string&)>& /*lost*/)
{
    return std::make_unique<WebSystemTimer>(std::move(tick));
}
