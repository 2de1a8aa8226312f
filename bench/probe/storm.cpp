#include "bench/probe/aspect_check.h"
#include "bench/probe/modes.h"
#include "bench/probe/probe_basics.h"
#include "bench/probe/watcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// How long after a resize a frame may still show the size before.
constexpr double ResizeGrace = 0.06;

// Judges each frame against the window's size when it reached the X server.
class FrameJudge {
public:
    explicit FrameJudge(const Watcher& watcher)
        : FWatcher(watcher)
    {
    }

    void Check(const QImage& frame, double frameTime);
    void Print() const;
    int Failed() const { return FFailed; }

private:
    const Watcher& FWatcher;
    int FFills = 0;
    double FCheckSeconds = 0; // the longest a frame's check took
    int FChecked = 0, FCheckedEither = 0, FFailed = 0;
    double FWorstFit = 0;
    std::vector<double> FStaleFits; // fit errors against the size before, for frames that had a new size
};

void FrameJudge::Check(const QImage& frame, double frameTime)
{
    const double started = Now();
    const FrameShape shape = Measure(frame);
    if (shape.background == 0 && shape.other == shape.width * shape.height) {
        // Not a frame of the program's: the X server filled the area when
        // the window was mapped again, and the program, as it should, left
        // it so until its next tick.
        ++FFills;
        return;
    }
    // The size in force when the frame reached the X server, and those in
    // force shortly before, which the program may not yet have heard had
    // changed when it drew the frame. The frame is what the last damage
    // left: the server may have filled the area (on a resize or a restore)
    // just before the program's own frame came.
    const std::vector<Watcher::Size>& sizes = FWatcher.Sizes();
    size_t current = 0;
    while (current + 1 < sizes.size() && sizes[current + 1].since <= frameTime)
        ++current;
    auto fitFor = [&](const Watcher::Size& size) {
        return BestFit(shape, static_cast<double>(size.width) / size.height);
    };
    const double fit = fitFor(sizes[current]);
    bool fitsEarlier = false;
    for (size_t earlier = current; earlier > 0 && frameTime - sizes[earlier].since < ResizeGrace; --earlier)
        fitsEarlier = fitsEarlier || fitFor(sizes[earlier - 1]) <= FitTolerance;
    FCheckSeconds = std::max(FCheckSeconds, Now() - started);
    if (fit <= FitTolerance) {
        ++FChecked;
        FWorstFit = std::max(FWorstFit, fit);
        // How well the same frame fits the size before: a measure of how
        // clearly the check tells the two apart.
        if (current > 0 && frameTime - sizes[current].since >= ResizeGrace)
            FStaleFits.push_back(fitFor(sizes[current - 1]));
    } else if (fitsEarlier) {
        ++FCheckedEither;
    } else {
        ++FFailed;
        std::printf("aspect_failure frame=%zu size=%dx%d since_resize_ms=%.1f fit=%.2f",
            FWatcher.Frames().size(), sizes[current].width, sizes[current].height,
            (frameTime - sizes[current].since) * 1e3, fit);
        for (size_t other = 0; other < sizes.size(); ++other)
            if (other != current && std::abs(sizes[other].since - frameTime) < 0.5)
                std::printf(" | %dx%d at %.1f ms fits %.2f", sizes[other].width, sizes[other].height,
                    (sizes[other].since - frameTime) * 1e3, fitFor(sizes[other]));
        std::printf(" | other=%d background=%d faces=%d,%d,%d,%d,%d\n", shape.other, shape.background,
            shape.faces[0].count, shape.faces[1].count, shape.faces[2].count, shape.faces[3].count,
            shape.faces[4].count);
    }
}

void FrameJudge::Print() const
{
    std::printf("frames_checked %d\n", FChecked);
    std::printf("frames_checked_either_size %d\n", FCheckedEither);
    std::printf("frames_not_readable %d\n", FWatcher.UnreadableFrames());
    std::printf("area_filled_by_server %d\n", FFills);
    std::printf("frames_failed %d\n", FFailed);
    std::printf("worst_fit_px %.2f\n", FWorstFit);
    std::printf("longest_check_ms %.1f\n", FCheckSeconds * 1e3);
    if (!FStaleFits.empty())
        std::printf("stale_size_fit_px_min %.2f\n", *std::min_element(FStaleFits.begin(), FStaleFits.end()));
}

} // namespace

void RunStorm(Watcher& watcher, const Options& options)
{
    FrameJudge judge(watcher);
    watcher.CheckFrames([&judge](const QImage& frame, double frameTime) { judge.Check(frame, frameTime); });
    watcher.PointAtButton();
    watcher.Click();
    watcher.Pump(1.0);

    std::mt19937 random(4);
    std::uniform_int_distribution<int> widths(580, 1180);
    std::uniform_int_distribution<int> heights(480, 900);
    std::uniform_int_distribution<int> pause(0, 250);
    double aspect = static_cast<double>(watcher.CurrentSize().width) / watcher.CurrentSize().height;
    // The cycles are spread evenly: one on every cycleEvery-th resize.
    const int cycleEvery = options.cycles > 0 ? options.resizes / options.cycles : 0;
    int cycles = 0;
    int minimisedSeen = 0;
    for (int resize = 1; resize <= options.resizes; ++resize) {
        // Each size's aspect ratio differs from the last by at least 15 %,
        // so that a frame drawn with the old one cannot pass for the new.
        int width = 0;
        int height = 0;
        do {
            width = widths(random);
            height = heights(random);
        } while (std::abs(std::log(static_cast<double>(width) / height / aspect)) < std::log(1.15));
        aspect = static_cast<double>(width) / height;

        if (cycleEvery > 0 && cycles < options.cycles && resize % cycleEvery == 0) {
            ++cycles;
            watcher.Minimise();
            if (watcher.Pump(2, [&watcher] { return !watcher.FormViewable(); }))
                ++minimisedSeen;
            watcher.Pump(pause(random) / 1000.0);
            // Half the time the window is resized while it is minimised.
            if (cycles % 2 == 0)
                watcher.Resize(width, height);
            watcher.Restore();
            watcher.Pump(2, [&watcher] { return watcher.FormViewable(); });
            if (cycles % 2 != 0)
                watcher.Resize(width, height);
        } else {
            watcher.Resize(width, height);
        }
        watcher.Pump(pause(random) / 1000.0);
    }
    // After the storm, every frame must have the window's final shape.
    const int failedBefore = judge.Failed();
    const size_t framesBefore = watcher.Frames().size();
    watcher.Pump(3.0);
    std::printf("resizes %d\n", options.resizes);
    std::printf("minimise_cycles %d\n", cycles);
    std::printf("minimised_seen %d\n", minimisedSeen);
    std::printf("final_size %dx%d\n", watcher.CurrentSize().width, watcher.CurrentSize().height);
    std::printf("frames %zu\n", watcher.Frames().size());
    std::printf("frames_after_storm %zu\n", watcher.Frames().size() - framesBefore);
    std::printf("failures_after_storm %d\n", judge.Failed() - failedBefore);
    judge.Print();
}
