// The browser's zoom honoured on a desktop: at 200 % in an ordinary window,
// too small for the form at that zoom, the form is drawn twice its size at
// 100 %, and so is the button's caption; the page scrolls, and the button,
// scrolled to, starts the picture. (In Chromium the browser's own zoom, as
// its settings set it; elsewhere a view of twice the density and half the
// size, which is all a page can tell of a zoom.)

import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {waitFor} from '../browsers.mjs';
import {Engine, areaPicture, centre, deviceBox, layoutOf, showPage, test} from '../page.mjs';
import {look} from '../picture.mjs';

// At 200 % its view is lower than the form, and narrower; the button's
// caption is in view without scrolling (WebKit's driver takes the
// screenshot of a scrolled page from the wrong place).
const Window = {width: 1360, height: 800};

// The button's face inside its border and focus ring, where its caption is.
function face(button) {
    const inset = 12;
    return {x: button.x + inset, y: button.y + inset, width: button.width - 2 * inset, height: button.height - 2 * inset};
}

function inView(box, [width, height]) {
    return box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height;
}

function intersection(box, [width, height]) {
    const x = Math.max(0, box.x), y = Math.max(0, box.y);
    return {x, y, width: Math.min(width, box.x + box.width) - x, height: Math.min(height, box.y + box.height) - y};
}

// The page at a zoom: it, its layout, and the form's and the caption's
// sizes as drawn, in device pixels.
async function drawn(zoom) {
    const page = await showPage({...Window, zoom});
    try {
        const {browser, layout} = page;
        const box = face(layout.button);
        assert.ok(inView(box, layout.view), `at ${zoom * 100} % the caption is not in view`);
        const caption = await look(await browser.screenshot(), deviceBox(box, layout.density));
        assert.ok(caption.ink[2] > 0, `at ${zoom * 100} % no caption is drawn on the button`);
        return {
            page,
            form: [layout.form.width, layout.form.height].map(length => length * layout.density),
            caption: caption.ink.slice(2),
        };
    } catch (error) {
        await page.close();
        throw error;
    }
}

describe(`the page zoomed in ${Engine}`, () => {
    test('at 200 % the form and its caption are drawn twice their size, the button reachable', async () => {
        // (The two side by side, in browsers of their own; the case closes
        // both, whatever becomes of the other.)
        const [normal, zoomed] = await Promise.all([drawn(1), drawn(2)]);
        await normal.page.close();
        try {
            const {browser, layout} = zoomed.page;
            assert.equal(layout.density, 2);
            assert.deepEqual(layout.view, [Window.width / 2, Window.height / 2]);
            assert.deepEqual(zoomed.form, normal.form.map(length => 2 * length), 'the form is not twice its size');
            // (Text drawn at another size is hinted to other pixels: to a
            // tenth, or two pixels of a length that small.)
            const twice = normal.caption.map(length => 2 * length);
            assert.ok(zoomed.caption.every((length, i) => Math.abs(length - twice[i]) <= Math.max(2, twice[i] / 10)),
                `the caption is ${zoomed.caption} device pixels at 200 %, ${normal.caption} at 100 %`);

            // The page scrolls to the button, whose press starts the picture:
            // the part of the canvas in view, scrolled back, shows the
            // pyramid's background.
            await browser.evaluate("document.querySelector('button').scrollIntoView({block: 'nearest', inline: 'nearest'})");
            const scrolled = await layoutOf(browser);
            assert.ok(inView(scrolled.button, scrolled.view), `the button, scrolled to, is at ${JSON.stringify(scrolled.button)}`);
            const button = centre(scrolled.button);
            await browser.click(button.x, button.y);
            await browser.evaluate('scrollTo(0, 0)');
            const shown = {...layout, area: intersection(layout.area, layout.view)};
            await waitFor(async () => (await areaPicture(browser, shown)).background > 0,
                'the canvas to show the picture', 5000);
        } finally {
            await zoomed.page.close();
        }
    });
});
