// What the cases share: the engine they run in, the program's page served
// and shown in a new browser, where the page puts the form and its controls,
// and the drawing area's picture as the user sees it.
//
// A case file is a module under cases/ (NAME.test.mjs) for node's test
// runner; each ctest test web_page_ENGINE runs every case file in one
// engine (PYRAMID_ENGINE), against the page in PYRAMID_WEB_DIR. Its cases
// are written with test() from here rather than node's own.

import assert from 'node:assert/strict';
import {after, test as nodeTest} from 'node:test';

import {closeWhatIsOpen, keepToClose, openBrowser, waitFor, withOwnThings} from './browsers.mjs';
import {Designed, look} from './picture.mjs';
import {StaticServer} from './server.mjs';

export {Designed};

// How long a case may take at most: some ten seconds in the slowest engine,
// but for a case that hangs (on a driver command that is never answered,
// say), which fails when its time is up.
export const CaseBound = 45000;

// A case, as node's test() takes it (name, options, body), that fails once
// it has run for CaseBound, and after which whatever it opened (browsers,
// drivers, servers) is closed, whether it passed, failed or was cut off: a
// case that fails ends its engine's test as soon as the other cases have
// run, rather than leave the test waiting for what it left open.
export function test(name, options, body) {
    if (typeof options === 'function')
        [options, body] = [{}, options];
    return nodeTest(name, {timeout: CaseBound, ...options},
        context => withOwnThings(() => body(context), context.signal));
}

// Whatever was opened outside the cases is closed once they have run.
after(closeWhatIsOpen);

export const Engine = process.env.PYRAMID_ENGINE;
export const PageFolder = process.env.PYRAMID_WEB_DIR;

export const LargeView = {width: 1280, height: 1024};

export const ErrorAdvice = 'Press OK to ignore the error and go on, or Cancel to end the program.';

// The page's line about the program.
export const StatusLine = "document.getElementById('pyramid-status').textContent";

// Whether the page shows a canvas (and so its form).
export const CanvasShown =
    "!!document.querySelector('canvas') && document.querySelector('canvas').getClientRects().length > 0";

function rect([x, y, width, height]) {
    return {x, y, width, height};
}

// A box of the designed layout moved by the form's place.
export function designedBox(name, place = Designed.place) {
    const box = rect(Designed[name]);
    return {...box, x: box.x + place[0], y: box.y + place[1]};
}

export function centre(box) {
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// The page's form (the canvas's block), canvas and button as the browser
// lays them out and shows them, in CSS pixels of the view; the canvas's
// drawing buffer in device pixels.
export async function layoutOf(browser) {
    return browser.evaluate(`(() => {
        const canvas = document.querySelector('canvas');
        const button = document.querySelector('button');
        const box = element => {
            const r = element.getBoundingClientRect();
            return {x: r.x, y: r.y, width: r.width, height: r.height};
        };
        return {title: document.title, form: box(canvas.parentElement), area: box(canvas),
            button: box(button), buffer: [canvas.width, canvas.height], caption: button.textContent,
            tabIndex: button.tabIndex, buttonFocused: document.activeElement === button,
            density: devicePixelRatio, view: [innerWidth, innerHeight]};
    })()`);
}

// A browser of the case's engine (view as openBrowser() takes it) with the
// page at path under the page's folder loaded: {server, browser}. serving
// is how the server serves it, as StaticServer.start() takes it (a prelude
// run in the page before its own scripts, headers, answers in place of
// files). The case closes it with close().
export async function openPage(path, view = LargeView, serving = {}) {
    const server = await StaticServer.start(PageFolder, serving);
    const stopServer = keepToClose(() => server.stop());
    let browser;
    try {
        browser = await openBrowser(Engine, view);
        await browser.goto(server.url(path));
    } catch (error) {
        await browser?.close();
        await stopServer();
        throw error;
    }
    return {
        server,
        browser,
        close: async () => {
            try {
                await browser.close();
            } finally {
                await stopServer();
            }
        },
    };
}

// The program's page, shown: openPage()'s and the layout once the form is
// shown.
export async function showPage(view = LargeView, serving = {}) {
    const page = await openPage('index.html', view, serving);
    try {
        await page.browser.waitUntil(CanvasShown);
        page.layout = await layoutOf(page.browser);
    } catch (error) {
        await page.close();
        throw error;
    }
    return page;
}

// The program's page, served anew and shown in a browser the case keeps
// open for several pages: {server, browser, layout}. The case stops the
// server with close().
export async function showPageIn(browser, serving = {}) {
    const server = await StaticServer.start(PageFolder, serving);
    const stopServer = keepToClose(() => server.stop());
    try {
        await browser.goto(server.url('index.html'));
        await browser.waitUntil(CanvasShown);
        return {server, browser, layout: await layoutOf(browser), close: stopServer};
    } catch (error) {
        await stopServer();
        throw error;
    }
}

// A box of the view (in CSS pixels) in the view's screenshot, in device
// pixels.
export function deviceBox(box, density) {
    return {
        x: Math.round(box.x * density),
        y: Math.round(box.y * density),
        width: Math.round(box.width * density),
        height: Math.round(box.height * density),
    };
}

// What the drawing area shows now, as look() tells it.
export async function areaPicture(browser, layout, model) {
    return look(await browser.screenshot(), deviceBox(layout.area, layout.density), model);
}

// Waits for the area to show the frame of a tick from first on (model as
// look() takes it, the viewport the canvas's buffer unless given); returns
// the tick. The pose comes close to an earlier one again every so many
// ticks (70), so a picture that no longer changes matches some tick from
// first on sooner or later: given since, an earlier tick, the picture is
// taken for the first tick from since on that it shows, which has to be
// from first on.
export async function waitForTickShown(browser, layout, first, {viewport = layout.buffer, form, since = first} = {}) {
    return waitFor(
        async () => {
            const {tick} = await areaPicture(browser, layout, {first: since, viewport, form});
            return tick !== null && tick >= first ? tick : null;
        },
        `the canvas to show the pyramid of a tick from ${first} on` + (since < first ? ` (not of one from ${since})` : ''),
        5000);
}

// Nothing written to the page's console as an error, no exception left
// uncaught, no complaint of the browser's about the page's WebGL.
export async function assertNoPageErrors(browser) {
    assert.deepEqual(await browser.errors(), []);
}
