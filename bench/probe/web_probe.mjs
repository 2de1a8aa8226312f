// The page's probe (bench/web.sh): one load of the page (or of the floor it
// is measured against) in a new browser of the engine given, served from
// its folder by the web tests' static server as a server set up for speed
// serves it (compressed, and asked about again rather than sent again), and
// one press of its button, through the web tests' harness
// (tests/web/harness, beside which bench/web.sh puts this file).
// Times are the page's own clock (performance.now(), from the navigation's
// start), read by a script put into the page before the program's: the
// frame in which the form first shows, the click, and every WebGL clear the
// program's ticks make. Prints its figures as "KEY VALUE" lines, as the X
// probe's timing mode does:
//
//   launch_to_shown_ms  navigation to the first frame showing the form
//   first_frame_ms      the click to the first frame showing the first tick
//   period_mean_ms      the mean of TICKS periods between ticks, from the
//   period_max_ms       second on (the first carries the renderer's
//                       one-off work), and the longest
//   visit_bytes         what the server sent for the page, compressed, up
//                       to the end: a first visit
//   visit_requests      how many times the browser asked for a file
// and then a line for each time, in order:
//   sent PATH STATUS BYTES
//
//   node web_probe.mjs ENGINE PAGE_FOLDER TICKS

import {openBrowser} from './browsers.mjs';
import {StaticServer} from './server.mjs';

// Watches the page from inside: when the form first shows, the click, and
// the WebGL clears (one a tick). A change shows in the next frame the
// browser makes: its time is when that frame's animation callbacks run.
const Watcher = `(() => {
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
})();`;

const [engine, folder, ticksText] = process.argv.slice(2);
const ticks = Number(ticksText);
if (!engine || !folder || !(ticks >= 2)) {
    console.error('usage: node web_probe.mjs ENGINE PAGE_FOLDER TICKS');
    process.exit(2);
}

const server = await StaticServer.start(folder, {prelude: Watcher, compress: true});
const browser = await openBrowser(engine, {width: 1280, height: 1024});
try {
    await browser.goto(server.url('index.html'));
    await browser.waitUntil("typeof bench.shown === 'number'", 30000);
    const [x, y] = await browser.evaluate(`(() => {
        const r = document.querySelector('button').getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
    })()`);
    await browser.click(x, y);
    await browser.waitUntil(`bench.frames.length >= ${ticks + 2}`, 100 * ticks + 10000);
    await browser.waitUntil("typeof bench.firstShown === 'number'", 1000);
    const bench = await browser.evaluate('bench');
    const errors = await browser.errors();
    if (errors.length > 0)
        throw new Error(`the page says: ${errors.join('; ')}`);

    const periods = [];
    for (let i = 2; i <= ticks + 1; ++i)
        periods.push(bench.frames[i] - bench.frames[i - 1]);
    console.log(`launch_to_shown_ms ${bench.shown.toFixed(2)}`);
    console.log(`first_frame_ms ${(bench.firstShown - bench.press).toFixed(2)}`);
    console.log(`period_mean_ms ${(periods.reduce((sum, period) => sum + period, 0) / ticks).toFixed(3)}`);
    console.log(`period_max_ms ${Math.max(...periods).toFixed(3)}`);
    console.log(`visit_bytes ${server.sent.reduce((sum, {bytes}) => sum + bytes, 0)}`);
    console.log(`visit_requests ${server.sent.length}`);
    console.log(`version ${(await browser.version()).replace(/\s+/g, '_')}`);
    for (const {path, status, bytes} of server.sent)
        console.log(`sent ${path} ${status} ${bytes}`);
} finally {
    await browser.close();
    await server.stop();
}
