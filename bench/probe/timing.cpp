#include "bench/probe/modes.h"
#include "bench/probe/probe_basics.h"
#include "bench/probe/proc_sample.h"
#include "bench/probe/watcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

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

} // namespace

void RunTiming(Watcher& watcher, const Options& options)
{
    const std::vector<double>& frames = watcher.Frames();
    std::printf("launch_to_mapped_ms %.2f\n", (watcher.Mapped() - watcher.Launched()) * 1e3);
    std::printf("launch_to_shown_ms %.2f\n", (watcher.Shown() - watcher.Launched()) * 1e3);

    // Park the pointer on the button first: the button's hover look is not idle work.
    watcher.PointAtButton();
    watcher.Pump(0.5);
    const size_t framesBefore = frames.size();
    const ProcessSample idleStart = SampleProcess(watcher.Pid());
    watcher.Pump(options.idleSeconds);
    const ProcessSample idleEnd = SampleProcess(watcher.Pid());
    std::printf("idle_seconds %.1f\n", options.idleSeconds);
    std::printf("idle_cpu_ms %.3f\n", (idleEnd.cpuSeconds - idleStart.cpuSeconds) * 1e3);
    std::printf("idle_context_switches %ld\n", idleEnd.switches - idleStart.switches);
    std::printf("idle_frames %zu\n", frames.size() - framesBefore);
    std::printf("threads %d\n", idleEnd.threads);

    watcher.Click();
    const double pressed = Now();
    const size_t first = frames.size();
    // The first frame carries the renderer's one-off start-up work (shader
    // compilation, first touch of the buffers), so the periods are taken
    // between the frames after it: `ticks` periods, from frame 1 to frame
    // ticks + 1.
    const size_t wanted = first + static_cast<size_t>(options.ticks) + 2;
    ProcessSample runStart {};
    ProcessSample serverStart {};
    bool started = false;
    watcher.Pump(options.ticks * 0.1 + 10, [&] {
        if (!started && frames.size() > first + 1) {
            runStart = SampleProcess(watcher.Pid());
            if (options.server > 0)
                serverStart = SampleProcess(options.server);
            started = true;
        }
        return frames.size() >= wanted;
    });
    const ProcessSample runEnd = SampleProcess(watcher.Pid());
    const ProcessSample serverEnd = options.server > 0 ? SampleProcess(options.server) : ProcessSample {};
    if (frames.size() < wanted)
        Fail("too few frames after the press");
    std::vector<double> periods;
    for (size_t i = first + 2; i < wanted; ++i)
        periods.push_back((frames[i] - frames[i - 1]) * 1e3);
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
        if (k >= 2 && frames[first + k] - frames[first + k - 1] > 0.15)
            break;
        phases.push_back((frames[first + k] - pressed) * 1e3 - 100.0 * static_cast<double>(k));
    }
    std::printf("first_frame_ms %.2f\n", (frames[first] - pressed) * 1e3);
    std::printf("first_tick_ms %.2f\n", Median(phases));
    std::printf("periods %zu\n", periods.size());
    std::printf("period_mean_ms %.3f\n", sum / static_cast<double>(periods.size()));
    std::printf("period_median_ms %.3f\n", Median(periods));
    std::printf("period_p99_ms %.3f\n", Percentile(periods, 99));
    std::printf("period_max_ms %.3f\n", *std::max_element(periods.begin(), periods.end()));
    std::printf("period_min_ms %.3f\n", *std::min_element(periods.begin(), periods.end()));
    std::printf("cpu_per_frame_ms %.4f\n",
        (runEnd.cpuSeconds - runStart.cpuSeconds) * 1e3 / static_cast<double>(periods.size()));
    if (options.server > 0)
        std::printf("server_cpu_per_frame_ms %.4f\n",
            (serverEnd.cpuSeconds - serverStart.cpuSeconds) * 1e3 / static_cast<double>(periods.size()));
    std::printf("switches_per_frame %.2f\n",
        static_cast<double>(runEnd.switches - runStart.switches) / static_cast<double>(periods.size()));
}
