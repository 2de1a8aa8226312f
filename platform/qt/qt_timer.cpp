#include "platform/native.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimerEvent>

#include <utility>

namespace {

class QtSystemTimer final : public QObject, public Native::SystemTimer {
public:
    explicit QtSystemTimer(std::function<void()> tick)
        : FTick(std::move(tick))
    {
    }

    ~QtSystemTimer() override { Stop(); }

    void Start(int milliseconds) override
    {
        Stop();
        // Without an event dispatcher in its thread nothing could deliver
        // ticks. Qt gives no reason of its own.
        if (QAbstractEventDispatcher::instance(thread()) == nullptr)
            throw Native::ERefused({});
        FTimerId = startTimer(milliseconds, Qt::PreciseTimer);
        if (FTimerId == 0)
            throw Native::ERefused({});
    }

    void Stop() override
    {
        if (FTimerId == 0)
            return;
        killTimer(FTimerId);
        FTimerId = 0;
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == FTimerId)
            FTick();
    }

private:
    std::function<void()> FTick;
    int FTimerId = 0;
};

} // namespace

// A Qt timer, once started, is never taken back: lost is never called.
std::unique_ptr<Native::SystemTimer> Native::CreateSystemTimer(
    std::function<void()> tick, const std::function<void(const std::string&)>& /*lost*/)
{
    return std::make_unique<QtSystemTimer>(std::move(tick));
}
