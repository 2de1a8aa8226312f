#pragma once

#include "bench/probe/options.h"

class Watcher;

// What the probe does with the program once its window is shown; each
// prints its figures as "key value" lines.

// Start-up, idling before the press, and the clock's ticks after it.
void RunTiming(Watcher& watcher, const Options& options);
// Resident memory over a long run of the animation.
void RunSoak(Watcher& watcher, const Options& options);
// Resizes and minimise/restore cycles while the pyramid turns, with every
// frame's pixels checked for the window's aspect ratio.
void RunStorm(Watcher& watcher, const Options& options);
