#pragma once

#include <sys/types.h>

// What the kernel tells of the watched program, from /proc.
struct ProcessSample {
    double cpuSeconds = 0; // all threads, from schedstat
    long switches = 0; // voluntary + involuntary context switches, all threads
    int threads = 0;
};

ProcessSample SampleProcess(pid_t pid);

// A field of /proc/PID/status in KiB (VmRSS, VmHWM), or -1.
long StatusKiB(pid_t pid, const char* field);
