// The page on a phone: a view of 390 x 844 CSS pixels at three device
// pixels each, with touch as its pointer. The form is shown whole, scaled
// down, with the button inside the view on load (where a desktop's view of
// that size, a zoomed one, say, scrolls); a tap at the button's centre
// starts the picture, as sharp as the screen shows it.

import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {Designed, Engine, assertNoPageErrors, centre, showPage, test, waitForTickShown} from '../page.mjs';

const Phone = {width: 390, height: 844, density: 3, touch: true};

function inside(box, view) {
    return box.x >= 0 && box.y >= 0 && box.x + box.width <= view.width && box.y + box.height <= view.height;
}

// WebKit is not asked: MiniBrowser's window is never narrower than its
// toolbar (447 CSS pixels), a phone's screen at three device pixels a CSS
// pixel would not fit on the tests' display, and its driver has no touch.
const skipped = Engine === 'webkit' && 'MiniBrowser cannot be made a phone: too wide a window, no touch';

describe(`the page on a phone in ${Engine}`, () => {
    test('on a phone the form and button are in view and a tap starts the picture', {skip: skipped}, async () => {
        const page = await showPage(Phone);
        try {
            const {browser, layout} = page;
            assert.deepEqual(layout.view, [Phone.width, Phone.height]);
            assert.ok(inside(layout.form, Phone), `the form at ${JSON.stringify(layout.form)}`);
            assert.ok(inside(layout.button, Phone), `the button at ${JSON.stringify(layout.button)}`);
            const scale = Phone.width / Designed.client[0];
            assert.deepEqual(layout.buffer, [Designed.area[2], Designed.area[3]].map(
                length => Math.round(length * scale * Phone.density)));

            const button = centre(layout.button);
            await browser.tap(button.x, button.y);
            const first = await waitForTickShown(browser, layout, 0);
            await waitForTickShown(browser, layout, first + 1);
            await assertNoPageErrors(browser);
        } finally {
            await page.close();
        }
    });
});
