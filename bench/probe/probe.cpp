// pyramid_probe: watches pyramid from outside, as another X client and
// through /proc, and prints what it measured as "key value" lines.
//
//   pyramid_probe timing [--idle S] [--ticks N] [--server PID] [--log FILE] -- COMMAND...
//   pyramid_probe soak   [--seconds S] [--window shown|minimised] [--log FILE] -- COMMAND...
//   pyramid_probe storm  [--resizes N] [--cycles N] [--log FILE] -- COMMAND...
//
// COMMAND starts the program (possibly under /usr/bin/time); the program's
// output goes to the log. The parts:
//
//   options      the command line
//   form_layout  what the probe takes from the form's layout
//   watcher      the X client: the program's window, its frames (DAMAGE),
//                the button press (XTEST), resizing, minimising, closing
//   proc_sample  CPU time from /proc/PID/task/*/schedstat (nanoseconds),
//                context switches and resident memory from /proc/PID/status
//   timing, soak, storm
//                the three modes
//   aspect_check whether a frame's pixels show the pyramid projected with
//                the window's aspect ratio (the storm checks every frame)
//
// The storm needs a window manager, or minimising does nothing.

#include "bench/probe/modes.h"
#include "bench/probe/options.h"
#include "bench/probe/probe_basics.h"
#include "bench/probe/proc_sample.h"
#include "bench/probe/watcher.h"

#include <cstdio>

int main(int argc, char** argv)
{
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& error) {
        Fail(error.what());
    }
    Watcher watcher;
    watcher.Start(options.command, options.log);
    if (options.mode == "timing")
        RunTiming(watcher, options);
    else if (options.mode == "soak")
        RunSoak(watcher, options);
    else
        RunStorm(watcher, options);

    std::printf("peak_rss_kib %ld\n", StatusKiB(watcher.Pid(), "VmHWM"));
    // Generous: a sanitizer build takes its time to exit.
    const int status = watcher.CloseAndWait(60);
    if (status < 0)
        std::printf("exit_status timeout\n");
    else
        std::printf("exit_status %d\n", status);
    std::fflush(stdout);
    return status == 0 ? 0 : 1;
}
