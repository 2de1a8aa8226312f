// The browser's own dialog for errors, answered OK or Cancel: for a browser
// without WebGL, and for a handler that fails.

import assert from 'node:assert/strict';
import {setTimeout as sleep} from 'node:timers/promises';
import {describe} from 'node:test';

import {
    CanvasShown, Engine, ErrorAdvice, LargeView, StatusLine, areaPicture, assertNoPageErrors, centre, layoutOf,
    openPage, test,
} from '../page.mjs';

// The reasons the browser gives the page for the contexts it refuses.
const RecordRefusals = `
    window.refusals = [];
    addEventListener('webglcontextcreationerror', event => refusals.push(event.statusMessage), true);`;

// How many times the page's timers have fired (window.timerFirings).
const CountTimerFirings = `(() => {
    window.timerFirings = 0;
    const counted = run => (...how) => { ++window.timerFirings; return run(...how); };
    const setTimeout = window.setTimeout, setInterval = window.setInterval;
    window.setTimeout = (run, ...rest) => setTimeout(counted(run), ...rest);
    window.setInterval = (run, ...rest) => setInterval(counted(run), ...rest);
})();`;

const Answers = [
    {name: 'OK goes on', accept: true},
    {name: 'Cancel ends the program', accept: false},
];

describe(`the error dialog in ${Engine}`, () => {
    // A browser with WebGL turned off: the context failure in the browser's
    // own dialog, with what to do and the browser's own reason where it gives
    // one (which may take several lines). Cancel ends the program and the page says so; OK
    // goes on with a form that draws nothing.
    for (const {name, accept} of Answers) {
        test(`without WebGL the context failure is asked about: ${name}`, async () => {
            const page = await openPage('index.html', {...LargeView, webgl: false}, {prelude: RecordRefusals});
            try {
                const {browser} = page;
                const dialog = await browser.dialog();
                const message = dialog.message.split('\n\n');
                assert.equal(message.length, 3, dialog.message);
                assert.equal(message[0], 'LOpenGLCreateContext wglCreateContext failed');
                const [advice, ...reason] = message[1].split('\n');
                assert.match(advice, /WebGL/);
                assert.equal(message[2], ErrorAdvice);
                await dialog.answer(accept);
                // (WebKit gives none.)
                const refusals = await browser.evaluate('refusals');
                assert.deepEqual(reason, refusals.length > 0 ? refusals.at(-1).split('\n') : []);

                if (accept) {
                    await browser.waitUntil(CanvasShown);
                    const layout = await layoutOf(browser);
                    const button = centre(layout.button);
                    await browser.click(button.x, button.y);
                    await sleep(600);
                    assert.equal((await areaPicture(browser, layout)).background, 0, 'the canvas shows a picture');
                } else {
                    await browser.waitUntil(`${StatusLine}.startsWith('The program has ended (exit status 1)')`);
                    assert.equal(await browser.evaluate(CanvasShown), false);
                }
                await assertNoPageErrors(browser);
            } finally {
                await page.close();
            }
        });
    }

    // A handler that fails: its error in the browser's dialog, once. OK goes
    // on (the page's program then closes its form after three more ticks,
    // which ends it with status 0); Cancel ends it at once with status 1.
    // Either way its timers stop and the page says the program has ended.
    for (const {name, accept} of Answers) {
        test(`a failing handler's error is asked about once: ${name}`, async () => {
            const page = await openPage('tests/web/error_dialog.html', LargeView, {prelude: CountTimerFirings});
            try {
                const {browser} = page;
                const dialog = await browser.dialog();
                assert.equal(dialog.message, `The frame could not be drawn\n\n${ErrorAdvice}`);
                await dialog.answer(accept);
                const status = accept ? 0 : 1;
                await browser.waitUntil(`${StatusLine}.startsWith('The program has ended (exit status ${status})')`);
                // No timer of the program's fires any more. (A driver may
                // keep a timer of its own in the page.)
                const firings = await browser.evaluate('timerFirings');
                await sleep(500);
                assert.equal(await browser.evaluate('timerFirings'), firings, 'a timer still fires');
                assert.equal(await browser.dialogsOpened(), 0, 'another dialog opened');
                await assertNoPageErrors(browser);
            } finally {
                await page.close();
            }
        });
    }
});
