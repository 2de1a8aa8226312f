// A WebGL context that the browser loses (as a GPU reset or a phone's
// background tab makes it) and gives back: the picture comes back, in the
// pose the animation has come to meanwhile, as the model projects it; no
// dialog, no error, no complaint of the browser's about objects of the lost
// context. Twice in a row, as a second loss finds the objects made after
// the first.

import assert from 'node:assert/strict';
import {setTimeout as sleep} from 'node:timers/promises';
import {describe} from 'node:test';

import {Engine, areaPicture, assertNoPageErrors, centre, showPage, test, waitForTickShown} from '../page.mjs';

// The canvas's WEBGL_lose_context, taken while the context is there (a lost
// context gives no extensions).
const LoseContext = "(window.loseContext = document.querySelector('canvas').getContext('webgl')"
    + ".getExtension('WEBGL_lose_context'), !!loseContext)";

describe(`a lost WebGL context in ${Engine}`, () => {
    test('a context lost and restored gets its picture back, twice in a row', async () => {
        const page = await showPage();
        try {
            const {browser, layout} = page;
            const button = centre(layout.button);
            await browser.click(button.x, button.y);
            let tick = await waitForTickShown(browser, layout, 0);
            assert.ok(await browser.evaluate(LoseContext), 'no WEBGL_lose_context');

            for (const round of [1, 2]) {
                await browser.evaluate('loseContext.loseContext()');
                await browser.waitUntil("document.querySelector('canvas').getContext('webgl').isContextLost()");
                // Some engines go on showing the last frame drawn before the
                // loss: the frames after it have to be new ones, not that one
                // again.
                const lost = (await areaPicture(browser, layout, {first: tick, viewport: layout.buffer})).tick;
                if (lost !== null)
                    tick = lost;
                // Half a second lost: the pose goes on advancing by its ticks.
                await sleep(500);
                await browser.evaluate('loseContext.restoreContext()');
                tick = await waitForTickShown(browser, layout, tick + 4, {since: tick}).catch(error => {
                    throw new Error(`after restoration ${round}: ${error.message}`);
                });
                await sleep(300);
                tick = await waitForTickShown(browser, layout, tick + 1, {since: tick});
            }
            assert.equal(await browser.dialogsOpened(), 0, 'a dialog opened');
            await assertNoPageErrors(browser);
        } finally {
            await page.close();
        }
    });
});
