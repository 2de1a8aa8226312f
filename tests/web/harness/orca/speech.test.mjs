// The page as a blind user hears it: Orca, the screen reader, listens in the
// cases' own desktop session (tests/support/orca-session.sh) to the engine's
// browser, in a window of its own, and what it says is read from its own
// log as it says it. The keys are a user's, pressed on the session's X
// server, where Orca hears them as the browser does: the page's address
// typed into the browser's address bar (after which the browser gives the
// page the focus), Space on the button, and Orca's keys for the top of the
// page and the next graphic (Control+Home, G), with which a user of its
// browse mode finds the picture and hears its name, role and description.
//
// Orca speaks the words of the session's locale, C: its own English ones.
// Where Orca's versions word it differently, each is taken: Orca 43 (Debian
// 12) says "push button" and ends some of its sentences with a full stop,
// later ones say "button" and end fewer so.

import {execFile} from 'node:child_process';
import {promisify} from 'node:util';
import {after, before, describe, test} from 'node:test';

import {openBrowser, waitFor} from '../browsers.mjs';
import {CanvasShown, Designed, Engine, LargeView, PageFolder} from '../page.mjs';
import {OrcaSpeech, escaped, key} from '../orca.mjs';
import {StaticServer} from '../server.mjs';

const {accessible} = Designed;

// The canvas found as the next graphic: its name, that it is a picture (the
// browser tells it clickable, for what the page does with a click on it: the
// focus stays where it was), and what it shows, said next (in two
// utterances or one).
function picture(description) {
    return new RegExp(`${escaped(accessible.area.name)} image( clickable)?\\.? ${escaped(description)}`);
}

// Orca's browse mode from the top of the page to the next graphic, the
// canvas. (Orca 48 leaves out the description of an object it takes to be
// the one it was on before, and at times takes the canvas to be that when it
// comes to it with Shift+G from the focused button.)
async function nextGraphic() {
    await key('ctrl+Home');
    await key('g');
}

describe(`what Orca says of the page in ${Engine}`, () => {
    let speech;
    before(() => {
        speech = new OrcaSpeech();
    });
    after(() => speech.close());

    // The page in a new browser, its address typed by the user, once Orca has
    // said that the page's button has the focus: {close()}.
    //
    // Orca says the focus the form takes as it appears only where it comes
    // apart from the page's loading, which the loopback serves at whatever
    // pace: Orca 43 in Firefox says nothing of a focus taken before it has
    // done with the loading, and Orca 51 reads a page that has just loaded
    // from its top and says nothing of a focus taken meanwhile. The program
    // comes once the page has loaded and Orca has been quiet for a second
    // after, as it may over a network slower than the machine's own.
    async function heardPage() {
        const server = await StaticServer.start(PageFolder, '');
        const release = server.hold(/\.wasm$/);
        let browser;
        const close = async () => {
            await browser?.close();
            release();
            await server.stop();
        };
        try {
            speech.mark();
            browser = await openBrowser(Engine, {...LargeView, screenReader: true});
            // The keys go to the browser once its address bar has the focus.
            await speech.waitFor([/.*\baddress\b.*/i], "the browser's address bar");
            speech.mark();
            await key('ctrl+l');
            await promisify(execFile)('xdotool', ['type', '--delay', '20', server.url('index.html')]);
            await key('Return');
            // (The page's scripts cannot be asked while it is being loaded.)
            const asked = async expression => (await browser.evaluate(expression).catch(() => false)) || null;
            await waitFor(() => asked("document.readyState === 'complete'"), 'the page to load');
            await speech.waitForQuiet(1000, 'Orca to have done with the page');
            release();
            await waitFor(() => asked(CanvasShown), 'the form');
            // Chromium says the caption and the role apart.
            await speech.waitForText(new RegExp(`${escaped(accessible.button.name)} (push )?button`), "the button's focus");
        } catch (error) {
            await close();
            throw error;
        }
        return {close};
    }

    test('the picture is an image with its name and description', async () => {
        const page = await heardPage();
        try {
            speech.mark();
            await nextGraphic();
            await speech.waitForText(picture(accessible.area.description), 'the picture');
        } finally {
            await page.close();
        }
    });

    // After the key, Orca says that the pyramid turns, though the focus
    // stays on the button; the picture is then described as turning.
    test('the press is heard', async () => {
        const page = await heardPage();
        try {
            speech.mark();
            await key('space');
            await speech.waitFor([/space/, new RegExp(`${escaped(accessible.area.animated)}\\.?`)], 'the start');
            speech.mark();
            await nextGraphic();
            await speech.waitForText(picture(accessible.area.animated), 'the picture described as turning');
        } finally {
            await page.close();
        }
    });
});
