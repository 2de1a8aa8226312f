// The page's probe (bench/web.sh): one load of the page in headless
// Chromium, served from the page's folder by a plain static server of its
// own, and one press of its button. Times are the page's own clock
// (performance.now(), from the navigation's start), read by a script put
// into the page before the program's: the frame in which the form first
// shows, the click, and every WebGL clear the program's ticks make. Prints
// its figures as "KEY VALUE" lines, as the X probe's timing mode does:
//
//   launch_to_shown_ms  navigation to the first frame showing the form
//   first_frame_ms      the click to the first frame showing the first tick
//   period_mean_ms      the mean of TICKS periods between ticks, from the
//   period_max_ms       second on (the first carries the renderer's
//                       one-off work), and the longest
//   download_bytes      what the server sent for the page, up to the end
//
//   pyramid_web_probe CHROMIUM PAGE_FOLDER TICKS

#include "tests/support/headless_browser.h"
#include "tests/support/static_server.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Watches the page from inside: when the form first shows, the click, and
// the WebGL clears (one a tick). A change shows in the next frame the
// browser makes: its time is when that frame's animation callbacks run.
const char* const Watcher = R"((() => {
    const bench = window.bench = {frames: []};
    new MutationObserver(() => {
        const canvas = document.querySelector('canvas');
        if (!('shown' in bench) && canvas && canvas.getClientRects().length > 0) {
            bench.shown = null;
            requestAnimationFrame(() => { bench.shown = performance.now(); });
        }
    }).observe(document, {subtree: true, childList: true, attributes: true});
    addEventListener('click', event => { if (!('press' in bench)) bench.press = event.timeStamp; }, true);
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(...how) {
        const context = getContext.apply(this, how);
        if (context && typeof context.clear === 'function' && !context.watched) {
            const clear = context.clear.bind(context);
            context.watched = true;
            context.clear = mask => {
                bench.frames.push(performance.now());
                if (bench.frames.length === 1)
                    requestAnimationFrame(() => { bench.firstShown = performance.now(); });
                clear(mask);
            };
        }
        return context;
    };
})())";

int Fail(const QString& why)
{
    std::fprintf(stderr, "pyramid_web_probe: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int ticks = arguments.value(3).toInt();
    if (arguments.size() != 4 || ticks < 2)
        return Fail(QStringLiteral("usage: pyramid_web_probe CHROMIUM PAGE_FOLDER TICKS"));

    const StaticServer server(arguments[2]);
    HeadlessBrowser browser(arguments[1], {1280, 1024});
    if (!browser.Error().isEmpty())
        return Fail(browser.Error());
    if (!browser.Send(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
            {{QStringLiteral("source"), QString::fromLatin1(Watcher)}})
        || !browser.Navigate(server.Url(QStringLiteral("index.html")), false)
        || !browser.WaitUntil(QStringLiteral("typeof bench.shown === 'number'"), 30000))
        return Fail(browser.Error());

    const std::optional<QJsonValue> button = browser.Evaluate(
        QStringLiteral("(() => { const r = document.querySelector('button').getBoundingClientRect(); "
                       "return [r.x + r.width / 2, r.y + r.height / 2]; })()"));
    if (!button || !browser.Click({qRound((*button)[0].toDouble()), qRound((*button)[1].toDouble())})
        || !browser.WaitUntil(QStringLiteral("bench.frames.length >= %1").arg(ticks + 2), 100 * ticks + 10000)
        || !browser.WaitUntil(QStringLiteral("typeof bench.firstShown === 'number'"), 1000))
        return Fail(browser.Error());
    const std::optional<QJsonValue> bench = browser.Evaluate(QStringLiteral("bench"));
    if (!bench)
        return Fail(browser.Error());
    if (!browser.PageErrors().isEmpty())
        return Fail(QStringLiteral("the page says: ") + browser.PageErrors().join(QStringLiteral("; ")));

    const QJsonArray frames = (*bench)[QStringLiteral("frames")].toArray();
    std::vector<double> periods;
    for (int i = 2; i <= ticks + 1; ++i)
        periods.push_back(frames[i].toDouble() - frames[i - 1].toDouble());
    double sum = 0.0;
    for (const double period : periods)
        sum += period;
    std::printf("launch_to_shown_ms %.2f\n", (*bench)[QStringLiteral("shown")].toDouble());
    std::printf("first_frame_ms %.2f\n",
        (*bench)[QStringLiteral("firstShown")].toDouble() - (*bench)[QStringLiteral("press")].toDouble());
    std::printf("period_mean_ms %.3f\n", sum / static_cast<double>(periods.size()));
    std::printf("period_max_ms %.3f\n", *std::max_element(periods.begin(), periods.end()));
    std::printf("download_bytes %lld\n", static_cast<long long>(server.BytesSent()));
    return 0;
}
