// A start that fails is told in the page: whatever keeps the program from
// starting, the page says within a few seconds, in one sentence that names
// what went wrong and what to do, in place of "Loading…". The page opened
// from disk, a file of it missing, refused or damaged, the program's two
// files from different builds, policies of the site's that refuse its
// WebAssembly, a browser without it or short of memory for it, and a file
// that never comes.

import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import {join} from 'node:path';
import {after, before, describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {openBrowser, waitFor} from '../browsers.mjs';
import {CanvasShown, Engine, LargeView, PageFolder, test} from '../page.mjs';
import {StaticServer} from '../server.mjs';

// What the page says to its visitor: its text as the browser shows it.
const Said = 'document.body.innerText.trim()';

// How long the page has to say it: a few seconds, and for a file that
// never comes, the five the page waits for one before it says so.
const Soon = 3000;
const Patience = 5000 + Soon;

// One sentence: a single full stop, at the end (the full stops of a file's
// or a program's name are followed by no space), the browser's own words
// that the page gives in brackets aside: "missing name after . operator",
// where a script is cut short after a full stop, say.
function assertOneSentence(text) {
    assert.match(text, /^[^\n]*[^.\n]\.$/, `not one sentence: ${JSON.stringify(text)}`);
    assert.doesNotMatch(text.slice(0, -1).replace(/\([^)]*\)/g, '()'), /\.\s/,
        `not one sentence: ${JSON.stringify(text)}`);
}

// The program's script.
const Program = await readFile(join(PageFolder, 'pyramid.js'));

// The program's script of another build: that of the tests' own page for
// the error dialog, which a program of its own makes.
const OtherBuild = await readFile(join(PageFolder, 'tests/web/error_dialog_page.js'));

const Failures = [
    {
        name: 'opened from disk',
        file: true,
        says: [/opened as a file/, /serve the page's folder with a web server \(python3 -m http\.server in it/],
    },
    {
        name: 'pyramid.wasm missing',
        answers: {'pyramid.wasm': {status: 404}},
        says: [/did not send the page's file pyramid\.wasm \(it answered 404 Not Found\)/, /put all the files/],
    },
    {
        name: 'pyramid.wasm refused',
        answers: {'pyramid.wasm': {status: 403}},
        says: [/did not send the page's file pyramid\.wasm \(it answered 403 Forbidden\)/],
    },
    {
        name: 'pyramid.js missing',
        answers: {'pyramid.js': {status: 404}},
        says: [/did not send the page's file pyramid\.js \(it answered 404 Not Found\)/],
    },
    {
        name: 'pyramid.js sent as something else',
        headers: {'X-Content-Type-Options': 'nosniff'},
        answers: {'pyramid.js': {type: 'text/plain'}},
        says: [/sent the page's file pyramid\.js as text\/plain/, /text\/javascript/],
    },
    {
        name: 'pyramid.wasm damaged',
        answers: {'pyramid.wasm': {body: 'no WebAssembly', type: 'application/wasm'}},
        says: [/The page's file pyramid\.wasm is damaged/, /put the release's pyramid\.wasm on the server again/],
    },
    {
        // Cut short, as an upload broken off leaves it.
        name: 'pyramid.js damaged',
        answers: {'pyramid.js': {body: Program.subarray(0, Program.length / 2)}},
        says: [/The page's file pyramid\.js is damaged \(.*\): put the release's pyramid\.js on the server again/],
    },
    {
        name: 'pyramid.js of another build',
        answers: {'pyramid.js': {body: OtherBuild}},
        says: [/pyramid\.js and pyramid\.wasm are from different builds/],
    },
    {
        name: "a site's policy that refuses WebAssembly",
        headers: {'Content-Security-Policy': "default-src 'self'; script-src 'self'; style-src 'self'"},
        says: [/Content-Security-Policy does not let the page run WebAssembly/, /'wasm-unsafe-eval' in script-src/],
    },
    {
        name: "a site's policy that refuses the page's fetch of its WebAssembly",
        headers: {'Content-Security-Policy': "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"},
        says: [/Content-Security-Policy refused the page's file pyramid\.wasm \(connect-src\)/, /'self' in connect-src/],
    },
    {
        // As a browser whose WebAssembly is turned off (in its settings, or
        // by Lockdown Mode on Apple's devices) shows itself to a page.
        name: 'a browser without WebAssembly',
        prelude: 'delete window.WebAssembly;',
        says: [/This browser runs no WebAssembly/, /turn it on in the browser's settings, or use a current browser/],
    },
    {
        // As a browser short of memory refuses a program its own.
        name: 'no memory for the program',
        prelude: `for (const name of ['instantiate', 'instantiateStreaming'])
            WebAssembly[name] = async () => { throw new RangeError('WebAssembly.Memory(): could not allocate memory'); };`,
        says: [/^The browser could not give the program its memory \(.*could not allocate memory\): close other tabs/],
    },
    {
        name: 'start.js missing',
        answers: {'start.js': {status: 404}},
        says: [/The page's first script \(start\.js\) has not run/],
        within: Patience,
    },
    {
        name: 'pyramid.wasm never coming',
        answers: {'pyramid.wasm': {stall: true}},
        says: [/^Still loading: pyramid\.wasm has not come from the server in 5 seconds; check the connection/],
        within: Patience,
    },
];

// The failures told at once in one browser, one after another; each told
// only once the page has waited for it in a browser of its own, beside
// them, so that the waits pass together.
const Lanes = [Failures.filter(failure => !failure.within), ...Failures.filter(failure => failure.within).map(
    failure => [failure])];

describe(`a start that fails, told in the page, in ${Engine}`, {concurrency: true}, () => {
    for (const lane of Lanes) {
        describe(lane.length > 1 ? 'told at once' : 'told after a wait', {concurrency: 1}, () => {
            let browser;
            before(async () => {
                browser = await openBrowser(Engine, LargeView);
            });
            after(async () => {
                await browser?.close();
            });

            for (const failure of lane) {
                test(`why the page cannot start is told in one sentence: ${failure.name}`, async () => {
                    let server = null;
                    let url = pathToFileURL(join(PageFolder, 'index.html')).href;
                    if (!failure.file) {
                        const {prelude, headers, answers} = failure;
                        server = await StaticServer.start(PageFolder, {prelude, headers, answers});
                        url = server.url('index.html');
                    }
                    try {
                        await browser.goto(url);
                        const said = await waitFor(async () => {
                            const text = await browser.evaluate(Said);
                            return text !== '' && text !== 'Loading\u2026' && text;
                        }, 'the page to say what is wrong', failure.within ?? Soon);
                        for (const words of failure.says)
                            assert.match(said, words);
                        assertOneSentence(said);
                        assert.equal(await browser.evaluate(CanvasShown), false, 'the form is shown');
                    } finally {
                        await server?.stop();
                    }
                });
            }
        });
    }
});
