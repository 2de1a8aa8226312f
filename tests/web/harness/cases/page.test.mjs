// The real page, served as any static web server would serve it, driven and
// watched from outside as a user would: its title, its form, canvas and
// button where the layout puts them, nothing drawn until the button is
// pressed by a real click or key, then the pyramid as the model projects
// it, turning, and sharp on a screen of twice the density.

import assert from 'node:assert/strict';
import {setTimeout as sleep} from 'node:timers/promises';
import {describe} from 'node:test';

import {
    Designed, Engine, LargeView, areaPicture, assertNoPageErrors, centre, designedBox, layoutOf, showPage,
    test, waitForTickShown,
} from '../page.mjs';
import {waitFor} from '../browsers.mjs';
import {look} from '../picture.mjs';

const DesignedArea = {width: Designed.area[2], height: Designed.area[3]};
const DesignedViewport = [DesignedArea.width, DesignedArea.height];

// The first frame as the tick drew it, before the browser shows it (and
// then clears the drawing buffer): a PNG of the canvas's buffer, taken
// once the task that began the frame with its clear is done, as a data URL
// (window.firstFrame).
const KeepFirstFrame = `(() => {
    if (typeof WebGLRenderingContext === 'undefined') return;
    const clear = WebGLRenderingContext.prototype.clear;
    WebGLRenderingContext.prototype.clear = function(mask) {
        if (!('firstFrame' in window)) {
            window.firstFrame = null;
            queueMicrotask(() => { window.firstFrame = this.canvas.toDataURL('image/png'); });
        }
        return clear.call(this, mask);
    };
})();`;

// A box where expected puts it, to a tenth of a CSS pixel (a scaled box's
// edges fall between pixels, which engines lay out in fractions of their
// own).
function assertBox(actual, expected, what) {
    const off = Object.keys(expected).filter(key => Math.abs(actual[key] - expected[key]) > 0.1);
    assert.deepEqual(off, [], `${what} is at ${JSON.stringify(actual)}, not ${JSON.stringify(expected)}`);
}

describe(`the page in ${Engine}`, () => {
    // The form at its designed place in a page that has room for it; in
    // one that has not, moved, not scaled, so that its top-left corner and
    // as much of it as can be are in view, and the page scrolls to the rest
    // (a desktop's view is small as often by the browser's zoom as by its
    // window). The canvas and the button at their places in it, the button
    // in the tab order and with the keyboard's focus, the canvas's buffer
    // at the device's resolution.
    const layouts = [
        {name: 'room for the form', view: LargeView, place: Designed.place},
        {name: 'a small page', view: {width: 600, height: 400}, place: [0, 0]},
        {name: 'a narrow page', view: {width: 500, height: 900}, place: [0, Designed.place[1]]},
    ];
    for (const {name, view, place} of layouts) {
        test(`the form keeps its designed layout and size, moved into a small view: ${name}`, async () => {
            const page = await showPage(view);
            try {
                const {browser, layout} = page;
                const form = {x: place[0], y: place[1], width: Designed.client[0], height: Designed.client[1]};
                assert.equal(layout.title, Designed.caption);
                assertBox(layout.form, form, 'the form');
                assertBox(layout.area, designedBox('area', place), 'the canvas');
                assertBox(layout.button, designedBox('button', place), 'the button');
                assert.deepEqual(layout.buffer, DesignedViewport);
                assert.equal(layout.caption, 'Жми');
                assert.ok(layout.tabIndex >= 0);
                assert.ok(layout.buttonFocused, 'the button has not the focus');
                const scrolls = await browser.evaluate(
                    '[document.documentElement.scrollWidth, document.documentElement.scrollHeight]');
                assert.ok(scrolls[0] >= form.x + form.width && scrolls[1] >= form.y + form.height,
                    `the page scrolls over ${scrolls}, not to the form's far corner`);
                await assertNoPageErrors(browser);
            } finally {
                await page.close();
            }
        });
    }

    // Nothing drawn before the press; after a real click, the pyramid of the
    // first ticks as the model projects it, turning on, the first of them
    // turned by 0 degrees about the zero axis, which leaves it as it is (as
    // desktop OpenGL draws it). Once loaded the page needs its server no
    // more.
    test('a click starts the animation', async () => {
        const page = await showPage(LargeView, {prelude: KeepFirstFrame});
        try {
            const {browser, layout} = page;
            await page.server.stop();
            await sleep(500);
            const before = await areaPicture(browser, layout);
            assert.deepEqual(before.size, DesignedViewport);
            assert.equal(before.background, 0, 'the canvas shows the background before the press');

            const button = centre(layout.button);
            await browser.click(button.x, button.y);
            const first = await waitForTickShown(browser, layout, 0);
            await sleep(300);
            await waitForTickShown(browser, layout, first + 1);

            await browser.waitUntil('window.firstFrame');
            const png = Buffer.from((await browser.evaluate('firstFrame')).split(',')[1], 'base64');
            const [width, height] = layout.buffer;
            const drawn = await look(png, {x: 0, y: 0, width, height}, {first: 0, viewport: layout.buffer});
            assert.equal(drawn.tick, 0, 'the first frame is not the first tick\'s');
            await assertNoPageErrors(browser);
        } finally {
            await page.close();
        }
    });

    // The form's corner dragged as a window's border is: the canvas and the
    // button keep their places and sizes, and the next frames take the
    // form's new aspect ratio.
    test('the form resized from its corner keeps its controls and takes its aspect', async () => {
        const page = await showPage();
        try {
            const {browser, layout} = page;
            const wider = [1000, Designed.client[1]];
            const grip = {x: layout.form.x + layout.form.width - 3, y: layout.form.y + layout.form.height - 3};
            await browser.drag(grip, {x: grip.x + wider[0] - layout.form.width, y: grip.y});
            const resized = await layoutOf(browser);
            assert.deepEqual(resized.form, {...layout.form, width: wider[0]});
            assert.deepEqual(resized.area, layout.area);
            assert.deepEqual(resized.button, layout.button);

            const button = centre(layout.button);
            await browser.click(button.x, button.y);
            await waitForTickShown(browser, layout, 0, {form: wider});
            await assertNoPageErrors(browser);
        } finally {
            await page.close();
        }
    });

    // The button has the focus once the form is shown, and keeps it when
    // the drawing area is clicked: Space, Return and the keypad's Enter
    // press it; other keys leave it alone.
    //
    // Firefox is not asked: the keys its driver sends over WebDriver BiDi
    // reach the focused button (keydown, keypress and keyup), but Firefox
    // does not press it, not even on a plain page of one button.
    const keysSkipped = Engine === 'firefox' && "Firefox's driver's keys do not press a focused button";
    for (const key of Designed.keys) {
        test(`only Space, Return and Enter press the focused button: ${key.row}`, {skip: keysSkipped}, async () => {
            const page = await showPage();
            try {
                const {browser, layout} = page;
                const area = centre(layout.area);
                await browser.click(area.x, area.y);
                await browser.press(key.code);
                if (key.presses) {
                    await waitForTickShown(browser, layout, 0);
                } else {
                    await sleep(600);
                    assert.equal((await areaPicture(browser, layout)).background, 0, 'the key pressed the button');
                }
                await assertNoPageErrors(browser);
            } finally {
                await page.close();
            }
        });
    }

    // On a screen of twice the density, the canvas's buffer has the
    // device's pixels and the picture fills it: moved there while it turns
    // where the engine can be moved, else started there. (Chromium's
    // emulated density tells a page of its change by no event of its own:
    // not the resolution query's, nor a resize but where the view's size
    // changes with it, and then at times before the page's density has.)
    test('on a screen of twice the density the picture takes its pixels', async () => {
        const dense = {...LargeView, density: 2};
        const movable = Engine === 'firefox';
        const page = await showPage(movable ? LargeView : dense);
        try {
            const {browser, layout} = page;
            const button = centre(layout.button);
            await browser.click(button.x, button.y);
            let first = 0;
            if (movable) {
                first = (await waitForTickShown(browser, layout, 0)) + 1;
                await browser.setView(dense);
            }
            const device = DesignedViewport.map(length => length * 2);
            const now = await waitFor(async () => {
                const seen = await layoutOf(browser);
                return seen.buffer[0] === device[0] && seen.buffer[1] === device[1] && seen;
            }, 'the canvas to take the device\'s pixels', 5000);
            assert.deepEqual(now.area, layout.area);
            assert.deepEqual((await areaPicture(browser, now)).size, device);
            await waitForTickShown(browser, now, first);
            await assertNoPageErrors(browser);
        } finally {
            await page.close();
        }
    });
});
