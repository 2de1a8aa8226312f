// The page as sites put it up and people keep it: under the strict
// Content-Security-Policy that careful sites send it starts and draws with
// nothing refused; after one visit the browser keeps it, so that it starts
// with its server gone and draws, as an installed web app does; a new
// release put on the server is what the next visit shows, and its files are
// kept in place of the old ones; and Chromium, which tells a page's
// installability, finds nothing missing. (One browser for all, each page on
// a server, and so a site, of its own.)

import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {appendFile, copyFile, mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe} from 'node:test';
import {promisify} from 'node:util';

import {openBrowser, waitFor} from '../browsers.mjs';
import {
    CanvasShown, Engine, LargeView, PageFolder, StatusLine, assertNoPageErrors, centre, layoutOf, showPageIn, test,
    waitForTickShown,
} from '../page.mjs';

// What careful sites allow: the page's own scripts, style sheets and
// WebAssembly, nothing written in the page itself.
const StrictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";

// The service worker has taken the page: its files are kept.
const Kept = '!!navigator.serviceWorker && !!navigator.serviceWorker.controller';

// The page's files, as its service worker lists them, and the release it
// names them by (in the worker as written, or as minified).
async function workerOf(folder) {
    const worker = await readFile(join(folder, 'service-worker.js'), 'utf8');
    return {
        files: JSON.parse(worker.match(/\bFiles\s*=\s*(\[[^\]]*\])/)[1]),
        release: worker.match(/\bRelease\s*=\s*['"]([0-9a-f]+)['"]/)[1],
    };
}

// Another release of the page in a folder of its own: the page's files
// with a mark in its index.html and in its program's script, and its
// service worker made for them as the build makes it.
async function nextRelease() {
    const folder = await mkdtemp(join(tmpdir(), 'pyramid-release-'));
    const {files} = await workerOf(PageFolder);
    for (const file of files)
        await copyFile(join(PageFolder, file), join(folder, file));
    const index = join(folder, 'index.html');
    await writeFile(index, (await readFile(index, 'utf8')).replace('<head>', '<head><meta name="release" content="next">'));
    await appendFile(join(folder, 'pyramid.js'), "\nwindow.release = 'next';\n");
    await promisify(execFile)(process.env.PYRAMID_CMAKE, [`-DPAGE=${folder}`, `-DFILES=${files.join(',')}`,
        '-P', join(process.env.PYRAMID_SOURCE_DIR, 'platform/web/service_worker.cmake')]);
    return folder;
}

// Which release the page shows: the marks of its index.html and its script.
const ShownRelease = "[document.querySelector('meta[name=release]')?.content ?? 'first', window.release ?? 'first']";

// The names of the caches the page's workers keep its files in.
const KeptReleases = "caches.keys().then(names => JSON.stringify(names.filter(name => name.startsWith('pyramid '))))";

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

    // The page's head has the browser fetch the program's script beside the
    // first script, which fetches the WebAssembly at once: a file asked for
    // more often is one fetched early in a way that the request that needs
    // it did not match (as WebKit matches no preloaded fetch). The worker,
    // once it has kept the page, has asked for each file once more. (The
    // page's requests and its worker's may come to the server interleaved.)
    test('a first visit asks once for each file it starts from, and its worker once more', async () => {
        const page = await showPageIn(browser);
        try {
            await browser.waitUntil(Kept);
            const asked = page.server.requested;
            for (const file of ['index.html', 'page.css', 'start.js', 'pyramid.js', 'pyramid.wasm']) {
                const times = asked.filter(path => path === `/${file}`).length;
                assert.equal(times, 2, `${file} asked for ${times} times: ${asked.join(' ')}`);
            }
        } finally {
            await page.close();
        }
    });

    test('after one visit the page starts and draws with its server gone', async () => {
        const page = await showPageIn(browser);
        try {
            await browser.waitUntil(Kept);
            const address = page.server.url('index.html');
            await page.server.stop();
            await browser.goto(address);
            await browser.waitUntil(CanvasShown);
            const layout = await layoutOf(browser);
            assert.equal(await browser.evaluate(StatusLine), '');
            const button = centre(layout.button);
            await browser.click(button.x, button.y);
            await waitForTickShown(browser, layout, 0);
            // And at the folder's own address, where the installed app
            // starts (the manifest's start_url).
            await browser.goto(new URL('./', address).href);
            await browser.waitUntil(CanvasShown);
        } finally {
            await page.close();
        }
    });

    test('a new release is shown on the next visit and kept in place of the old', async () => {
        const next = await nextRelease();
        const page = await showPageIn(browser);
        try {
            await browser.waitUntil(Kept);
            assert.deepEqual(await browser.evaluate(ShownRelease), ['first', 'first']);
            const address = page.server.url('index.html');

            page.server.root = next;
            await browser.goto(address);
            await browser.waitUntil(CanvasShown);
            assert.deepEqual(await browser.evaluate(ShownRelease), ['next', 'next'], 'the visit after the release');
            const scope = new URL('./', address).href;
            const kept = JSON.stringify([`pyramid ${scope} ${(await workerOf(next)).release}`]);
            await waitFor(async () => (await browser.evaluate(KeptReleases)) === kept, 'the next release kept alone');

            await page.server.stop();
            await browser.goto(address);
            await browser.waitUntil(CanvasShown);
            assert.deepEqual(await browser.evaluate(ShownRelease), ['next', 'next'], 'with the server gone');
        } finally {
            await page.close();
            await rm(next, {recursive: true, force: true});
        }
    });

    const installSkipped = Engine !== 'chromium' && 'only Chromium tells a page its installability';
    test('the page is installable, with nothing missing', {skip: installSkipped}, async () => {
        const page = await showPageIn(browser);
        try {
            const devTools = await browser.devTools();
            assert.deepEqual((await devTools.send('Page.getAppManifest')).errors, []);
            assert.deepEqual((await devTools.send('Page.getInstallabilityErrors')).installabilityErrors, []);
        } finally {
            await page.close();
        }
    });
});
