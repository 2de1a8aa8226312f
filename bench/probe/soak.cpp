/*
 * Runs the program for a long time and reports how its resident memory develops. After the click
 * that starts the frames, the loop samples memory every ten seconds while pumping X events, and a
 * summary follows. A minimised run restores the window only after the last sample, so that the
 * restore does not disturb the memory figures.
 */
#include "bench/probe/modes.h"
#include "bench/probe/probe_basics.h"
#include "bench/probe/proc_sample.h"
#include "bench/probe/watcher.h"

#include <algorithm>
#include <cstdio>

// With the window minimised (options.soakMinimised), it is minimised once
// the first frames have come and restored at the end: the frames while it
// is minimised, the program's CPU time over the restore and the frames after
// it are reported too.
void RunSoak(Watcher& watcher, const Options& options)
{
    watcher.PointAtButton();
    watcher.Click();
    if (options.soakMinimised) {
        watcher.Pump(2.0);
        watcher.Minimise();
        std::printf(
            "minimised_seen %d\n", watcher.Pump(2, [&watcher] { return !watcher.FormViewable(); }) ? 1 : 0);
    }
    const double start = Now();
    // Taken after the minimise, so that the later difference leaves out the frames drawn before
    // it.
    const size_t framesAtStart = watcher.Frames().size();
    long atMinute = -1;
    long highest = 0;
    long last = 0;
    for (int second = 10; second <= static_cast<int>(options.soakSeconds); second += 10) {
        // Pumps up to a time counted from start, not for a fixed ten seconds, so the time spent
        // sampling does not add up over the run.
        watcher.Pump(start + second - Now());
        last = StatusKiB(watcher.Pid(), "VmRSS");
        std::printf("rss t=%d kib=%ld frames=%zu\n", second, last, watcher.Frames().size());
        std::fflush(stdout);
        if (second == 60)
            atMinute = last;
        // Growth is measured to the peak, not to the end: 50000 at 60 s, then 50400 and 50200,
        // gives 400.
        if (second >= 60)
            highest = std::max(highest, last);
    }
    std::printf("soak_seconds %.0f\n", options.soakSeconds);
    std::printf("frames %zu\n", watcher.Frames().size());
    std::printf("rss_at_60s_kib %ld\n", atMinute);
    std::printf("rss_end_kib %ld\n", last);
    std::printf("rss_growth_after_60s_kib %ld\n", highest - atMinute);
    if (options.soakMinimised) {
        const size_t framesMinimised = watcher.Frames().size() - framesAtStart;
        const double cpuBefore = SampleProcess(watcher.Pid()).cpuSeconds;
        watcher.Restore();
        watcher.Pump(2, [&watcher] { return watcher.FormViewable(); });
        const size_t framesAtRestore = watcher.Frames().size();
        watcher.Pump(2.0);
        std::printf("frames_while_minimised %zu\n", framesMinimised);
        std::printf(
            "cpu_ms_over_restore %.0f\n", (SampleProcess(watcher.Pid()).cpuSeconds - cpuBefore) * 1e3);
        std::printf("frames_in_2s_after_restore %zu\n", watcher.Frames().size() - framesAtRestore);
    }
}
