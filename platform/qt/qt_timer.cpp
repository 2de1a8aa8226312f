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

    bool Start(int milliseconds) override
    {
        Stop();
        // Without an event dispatcher in its thread nothing could deliver ticks.
        if (QAbstractEventDispatcher::instance(thread()) == nullptr)
            return false;
        FTimerId = startTimer(milliseconds, Qt::PreciseTimer);
        return FTimerId != 0;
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

std::unique_ptr<Native::SystemTimer> Native::CreateSystemTimer(std::function<void()> tick)
{
    return std::make_unique<QtSystemTimer>(std::move(tick));
}
