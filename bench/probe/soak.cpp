#include "bench/probe/modes.h"
#include "bench/probe/probe_basics.h"
#include "bench/probe/proc_sample.h"
#include "bench/probe/watcher.h"

#include <algorithm>
#include <cstdio>

void RunSoak(Watcher& watcher, const Options& options)
{
    watcher.PointAtButton();
    watcher.Click();
    const double start = Now();
    long atMinute = -1;
    long highest = 0;
    long last = 0;
    for (int second = 10; second <= static_cast<int>(options.soakSeconds); second += 10) {
        watcher.Pump(start + second - Now());
        last = StatusKiB(watcher.Pid(), "VmRSS");
        std::printf("rss t=%d kib=%ld frames=%zu\n", second, last, watcher.Frames().size());
        std::fflush(stdout);
        if (second == 60)
            atMinute = last;
        if (second >= 60)
            highest = std::max(highest, last);
    }
    std::printf("soak_seconds %.0f\n", options.soakSeconds);
    std::printf("frames %zu\n", watcher.Frames().size());
    std::printf("rss_at_60s_kib %ld\n", atMinute);
    std::printf("rss_end_kib %ld\n", last);
    std::printf("rss_growth_after_60s_kib %ld\n", highest - atMinute);
}
