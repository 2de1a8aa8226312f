// The page as sites put it up: under the strict Content-Security-Policy that
// careful sites send it starts and draws with nothing refused. (One browser
// for all, each page on a server, and so a site, of its own.)

import assert from 'node:assert/strict';
import {after, before, describe} from 'node:test';

import {openBrowser} from '../browsers.mjs';
import {Engine, LargeView, assertNoPageErrors, centre, showPageIn, test, waitForTickShown} from '../page.mjs';

// What careful sites allow: the page's own scripts, style sheets and
// WebAssembly, nothing written in the page itself.
const StrictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";

describe(`the page as sites put it up, in ${Engine}`, () => {
    let browser;
    before(async () => {
        browser = await openBrowser(Engine, LargeView);
    });
    after(async () => {
        await browser?.close();
    });

    test('under a strict policy the page starts and draws, with nothing refused', async () => {
        const page = await showPageIn(browser, {headers: {'Content-Security-Policy': StrictPolicy}});
        try {
            // The page's style sheet holds: the page has no margin.
            assert.equal(await browser.evaluate('getComputedStyle(document.body).marginTop'), '0px');
            const button = centre(page.layout.button);
            await browser.click(button.x, button.y);
            await waitForTickShown(browser, page.layout, 0);
            await assertNoPageErrors(browser);
        } finally {
            await page.close();
        }
    });
});
