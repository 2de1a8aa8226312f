// A page opened in one browser engine, with the few things the cases do to
// it, the same in every engine: Chromium and Firefox through puppeteer-core
// (Firefox over WebDriver BiDi), WebKitGTK's MiniBrowser through its
// WebKitWebDriver with selenium-webdriver. Coordinates are the page's CSS
// pixels in its view; screenshots are of the whole view, in device pixels.
//
// Each engine's programs come from the environment (the test's ctest
// properties set them): PYRAMID_CHROMIUM, PYRAMID_FIREFOX, and
// PYRAMID_WEBKIT_DRIVER with PYRAMID_MINIBROWSER.

import {AsyncLocalStorage} from 'node:async_hooks';
import {spawn} from 'node:child_process';
import {mkdir, mkdtemp, rm, writeFile} from 'node:fs/promises';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';

import puppeteer from 'puppeteer-core';
import {Builder, By, Origin} from 'selenium-webdriver';

// A browser's own console line that tells of a fault in the page's use of
// WebGL (the browser writes them as warnings).
function WebGLComplaint(text) {
    return /^WebGL/i.test(text) || /does not belong to this context/i.test(text);
}

// How long a case waits at most for what it waits for.
export const Patience = 20000;

// What a case has opened (browsers, drivers, servers) and not yet closed,
// each kept as the function that closes it. A case's things are its own:
// one that runs on after its case was cut off (page.mjs) closes nothing of
// the next case's.
class Opened {
    constructor() {
        this.closers = new Set();
        this.ended = false;
    }

    // Closes everything, and from now on whatever is opened at once.
    async closeAll() {
        this.ended = true;
        await Promise.allSettled([...this.closers].map(close => close()));
    }
}

const CaseOpened = new AsyncLocalStorage();
const OutsideCases = new Opened();

// Runs body, whatever it opens kept apart as that of one case; then, or
// once cutOff is aborted, closes all of it. Returns body's promise.
export async function withOwnThings(body, cutOff) {
    const opened = new Opened();
    const close = () => opened.closeAll();
    cutOff.addEventListener('abort', close, {once: true});
    try {
        return await CaseOpened.run(opened, body);
    } finally {
        cutOff.removeEventListener('abort', close);
        await close();
    }
}

// Closes what was opened outside any case.
export async function closeWhatIsOpen() {
    await OutsideCases.closeAll();
}

// Keeps close, which closes something just opened, to be called when the
// running case ends; returns it as a function that closes it once, whoever
// calls it first. Where the case has already ended (cut off while it
// opened it), it is closed at once and the case goes no further.
export function keepToClose(close) {
    const opened = CaseOpened.getStore() ?? OutsideCases;
    let closing = null;
    const once = () => {
        opened.closers.delete(once);
        closing ??= Promise.resolve().then(close);
        return closing;
    };
    opened.closers.add(once);
    if (opened.ended) {
        once();
        throw new Error('the case has ended: what it opened after is closed at once');
    }
    return once;
}

// Waits at most milliseconds for promise; whether it settled in that time.
async function settlesWithin(promise, milliseconds) {
    const timedOut = Symbol('timed out');
    let timer;
    const outcome = await Promise.race([
        promise.then(() => true, () => true),
        new Promise(resolve => (timer = setTimeout(resolve, milliseconds, timedOut))),
    ]);
    clearTimeout(timer);
    return outcome !== timedOut;
}

// How long a browser or its driver is given to close by itself before it
// is killed.
const ClosingTime = 10000;

// Polls until condition() gives something other than false, null or
// undefined, and returns it; throws what after timeout milliseconds.
export async function waitFor(condition, what, timeout = Patience) {
    const end = Date.now() + timeout;
    for (;;) {
        const result = await condition();
        if (result !== false && result !== null && result !== undefined)
            return result;
        if (Date.now() > end)
            throw new Error(`waited ${timeout} ms in vain for ${what}`);
        await sleep(50);
    }
}

function isRoot() {
    return process.getuid?.() === 0;
}

// The keys of KeyboardEvent.code as WebDriver's actions name them.
const WebDriverKeys = {Space: ' ', Enter: '\uE006', NumpadEnter: '\uE007', KeyA: 'a'};

// What all engines share: the page's own record of its errors, and waiting
// on an expression. Each engine's page has close(), which closes its
// browser (and driver) once, however often it is called.
class Page {
    constructor(engine) {
        this.engine = engine;
        this.consoleFaults = [];
    }

    // Waits until the expression, evaluated in the page, is true (or truthy).
    async waitUntil(expression, timeout = Patience) {
        return waitFor(() => this.evaluate(`!!(${expression})`), expression, timeout);
    }

    // What went wrong in the page: its errors and uncaught exceptions, and
    // the browser's complaints about its WebGL where the driver shows them.
    async errors() {
        const recorded = (await this.evaluate('window.pyramidPageErrors || []')) ?? [];
        return [...recorded, ...this.consoleFaults];
    }
}

// Chromium or Firefox, through puppeteer-core.
class PuppeteerPage extends Page {
    static async open(engine, view) {
        const launch = {
            browser: engine === 'firefox' ? 'firefox' : 'chrome',
            executablePath: engine === 'firefox' ? process.env.PYRAMID_FIREFOX : process.env.PYRAMID_CHROMIUM,
            // A screen reader reads a browser's window: the browser shows
            // one on the display.
            headless: !view.screenReader,
            defaultViewport: null,
            args: [],
            // A page opened from disk may read no other file, as in
            // Firefox as its users have it (puppeteer lets it).
            extraPrefsFirefox: {'security.fileuri.strict_origin_policy': true},
        };
        let profile = null;
        if (engine === 'chromium') {
            // Chromium refuses to start as root with its sandbox on; users
            // are not root.
            if (isRoot())
                launch.args.push('--no-sandbox');
            launch.args.push('--enable-unsafe-swiftshader', '--disable-component-update');
            // Chromium tells screen readers of its pages only when asked
            // (Firefox does once the desktop's accessibility is on).
            if (view.screenReader)
                launch.args.push('--force-renderer-accessibility');
            if (!view.webgl)
                launch.args.push('--disable-3d-apis');
            if (view.zoom !== 1) {
                // The browser's own zoom, as the user sets it in its
                // settings: its default zoom level (20 % a step, in the
                // steps' logarithm), in a profile of the browser's own.
                profile = await mkdtemp(join(tmpdir(), 'pyramid-chromium-'));
                await mkdir(join(profile, 'Default'));
                await writeFile(join(profile, 'Default', 'Preferences'), JSON.stringify(
                    {partition: {default_zoom_level: {x: Math.log(view.zoom) / Math.log(1.2)}}}));
                launch.userDataDir = profile;
            }
        } else {
            if (!view.webgl)
                launch.extraPrefsFirefox['webgl.disabled'] = true;
            // A touch screen is the pointer that matters, as on a phone
            // (Firefox's pointer capabilities: 1 is a coarse pointer that
            // cannot hover).
            if (view.touch) {
                launch.extraPrefsFirefox['ui.primaryPointerCapabilities'] = 1;
                launch.extraPrefsFirefox['ui.allPointerCapabilities'] = 1;
            }
        }
        let browser;
        try {
            browser = await puppeteer.launch(launch);
        } catch (error) {
            if (profile)
                await rm(profile, {recursive: true, force: true});
            throw error;
        }
        const close = keepToClose(async () => {
            try {
                if (!(await settlesWithin(browser.close(), ClosingTime)))
                    browser.process()?.kill('SIGKILL');
            } finally {
                if (profile)
                    await rm(profile, {recursive: true, force: true});
            }
        });
        // A step the browser fails (a driver command it lacks, say) closes
        // it, rather than leave it running with no one to close it.
        try {
            const tab = (await browser.pages())[0] ?? (await browser.newPage());
            const page = new PuppeteerPage(engine, browser, close, tab);
            await page.setView(view);
            return page;
        } catch (error) {
            await close();
            throw error;
        }
    }

    constructor(engine, browser, close, page) {
        super(engine);
        this.browser = browser;
        this.close = close;
        this.page = page;
        this.dialogs = [];
        page.on('dialog', dialog => this.dialogs.push(dialog));
        page.on('console', message => {
            // The page's own errors are recorded in it; of the browser's, only
            // its complaints about WebGL are the page's fault.
            if (WebGLComplaint(message.text()))
                this.consoleFaults.push(`console ${message.type()}: ${message.text()}`);
        });
    }

    async version() {
        return this.browser.version();
    }

    // (Chromium zooms the view itself: its size is the window's at no zoom.
    // Firefox's zoom is not a driver's to set: a view zoomed is one at the
    // zoom times the density, the zoom times smaller in CSS pixels, which is
    // all a page can tell of the zoom.)
    async setView({width, height, density = 1, touch = false, zoom = 1}) {
        const zoomed = this.engine === 'firefox' ? zoom : 1;
        await this.page.setViewport({width: width / zoomed, height: height / zoomed,
            deviceScaleFactor: density * zoomed, hasTouch: touch, isMobile: touch});
    }

    async goto(url) {
        await this.page.goto(url, {waitUntil: 'domcontentloaded'});
    }

    async evaluate(expression) {
        return this.page.evaluate(expression);
    }

    async click(x, y) {
        await this.page.mouse.click(x, y);
    }

    async drag(from, to) {
        await this.page.mouse.move(from.x, from.y);
        await this.page.mouse.down();
        await this.page.mouse.move(to.x, to.y, {steps: 5});
        await this.page.mouse.up();
    }

    async tap(x, y) {
        await this.page.touchscreen.tap(x, y);
    }

    async press(code) {
        // Over WebDriver BiDi a key is named by its WebDriver value.
        await this.page.keyboard.press(this.engine === 'firefox' ? WebDriverKeys[code] : code);
    }

    async screenshot() {
        return Buffer.from(await this.page.screenshot({type: 'png'}));
    }

    // The next dialog the page opens: its message, and answer(accept).
    async dialog(timeout = Patience) {
        const dialog = await waitFor(() => this.dialogs.shift(), 'a dialog', timeout);
        return {message: dialog.message(), answer: accept => (accept ? dialog.accept() : dialog.dismiss())};
    }

    dialogsOpened() {
        return this.dialogs.length;
    }

    // Whether the engine's accessibility tree holds an object of that role
    // (as the engine names it: "image", "button", ...) and name, found by
    // puppeteer's ARIA query, which asks the engine's tree itself.
    async hasAccessible(role, name) {
        const query = `::-p-aria([name=${JSON.stringify(name)}][role=${JSON.stringify(role)}])`;
        return (await this.page.$(query)) !== null;
    }

    // Chromium's DevTools session for the page (for what only it can tell,
    // such as its accessibility tree); null in other engines.
    async devTools() {
        return this.engine === 'chromium' ? this.page.createCDPSession() : null;
    }
}

// A free port on the loopback interface.
async function freePort() {
    const server = createServer();
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    const {port} = server.address();
    await new Promise(resolve => server.close(resolve));
    return port;
}

// WebKitGTK's MiniBrowser, through WebKitWebDriver. It has no headless
// mode: it runs on the display the tests have. Its screen's density is
// that of the display it starts on (GDK_SCALE), fixed for the session. Its
// zoom is not a driver's to set: a view zoomed is one on a screen of the
// zoom times the density, the zoom times smaller, which is all a page can
// tell of the zoom.
class WebKitPage extends Page {
    static async open(view) {
        const port = await freePort();
        const environment = {...process.env, GDK_SCALE: String(view.density * view.zoom)};
        const driverProcess = spawn(process.env.PYRAMID_WEBKIT_DRIVER, [`--port=${port}`], {
            env: environment,
            stdio: ['ignore', 'ignore', 'inherit'],
        });
        // The session, once there is one, ends with the browser; the
        // driver is stopped after it, or killed if it does not stop.
        let driver = null;
        const close = keepToClose(async () => {
            try {
                if (driver !== null)
                    await settlesWithin(driver.quit(), ClosingTime);
            } finally {
                const stopped = new Promise(resolve => driverProcess.once('exit', resolve));
                if (driverProcess.exitCode === null && driverProcess.signalCode === null) {
                    driverProcess.kill();
                    if (!(await settlesWithin(stopped, ClosingTime)))
                        driverProcess.kill('SIGKILL');
                }
            }
        });
        const args = ['--automation'];
        if (!view.webgl)
            args.push('--enable-webgl=false');
        try {
            driver = await waitFor(async () => {
                try {
                    return await new Builder()
                        .usingServer(`http://127.0.0.1:${port}`)
                        .withCapabilities({
                            'browserName': 'MiniBrowser',
                            // A page is given back once its load event
                            // has come. Given back at DOMContentLoaded
                            // ('eager'), about one page in fifty left the
                            // first script after it unanswered until the
                            // driver's page-load timeout ran out, though
                            // the page was shown and answered the next
                            // script at once.
                            'pageLoadStrategy': 'normal',
                            // A page, or a script in it, gets as long as any
                            // other wait of the cases, not the driver's five
                            // minutes.
                            'timeouts': {pageLoad: Patience, script: Patience},
                            'unhandledPromptBehavior': 'ignore',
                            'webkitgtk:browserOptions': {binary: process.env.PYRAMID_MINIBROWSER, args},
                        })
                        .build();
                } catch (error) {
                    if (driverProcess.exitCode !== null)
                        throw error;
                    return null;
                }
            }, 'WebKitWebDriver to start a session');
            const page = new WebKitPage(driver, close, view.density * view.zoom);
            await page.setView(view);
            return page;
        } catch (error) {
            await close();
            throw error;
        }
    }

    constructor(driver, close, density) {
        super('webkit');
        this.driver = driver;
        this.close = close;
        this.density = density;
        this.opened = 0;
    }

    async version() {
        return `WebKitGTK ${(await this.driver.getCapabilities()).get('browserVersion')}`;
    }

    // The window sized so that its view has the size asked for.
    async setView({width, height, density = 1, zoom = 1}) {
        if (density * zoom !== this.density)
            throw new Error('WebKitWebDriver cannot move a running browser to a screen of another density');
        width /= zoom;
        height /= zoom;
        const window = this.driver.manage().window();
        await window.setRect({x: 0, y: 0, width, height});
        const [innerWidth, innerHeight] = await this.evaluate('[innerWidth, innerHeight]');
        await window.setRect({x: 0, y: 0, width: 2 * width - innerWidth, height: 2 * height - innerHeight});
    }

    async goto(url) {
        await this.driver.get(url);
    }

    async evaluate(expression) {
        return this.driver.executeScript(`return (${expression});`);
    }

    async click(x, y) {
        await this.driver
            .actions({async: true})
            .move({x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT})
            .press()
            .release()
            .perform();
    }

    async drag(from, to) {
        await this.driver
            .actions({async: true})
            .move({x: Math.round(from.x), y: Math.round(from.y), origin: Origin.VIEWPORT})
            .press()
            .move({x: Math.round(to.x), y: Math.round(to.y), origin: Origin.VIEWPORT, duration: 100})
            .release()
            .perform();
    }

    async tap(x, y) {
        const actions = this.driver.actions({async: true});
        const finger = actions.touchscreen ? actions.touchscreen('finger') : null;
        if (!finger)
            throw new Error('selenium-webdriver offers no touch pointer');
        await actions
            .insert(finger, finger.move({x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT}),
                finger.press(), finger.release())
            .perform();
    }

    async press(code) {
        const key = WebDriverKeys[code];
        await this.driver.actions({async: true}).keyDown(key).keyUp(key).perform();
    }

    async screenshot() {
        // The driver's screenshots of an element are cut from the wrong place:
        // the whole view is taken, and the cases cut from it.
        return Buffer.from(await this.driver.takeScreenshot(), 'base64');
    }

    async dialog(timeout = Patience) {
        const alert = await waitFor(async () => {
            try {
                return await this.driver.switchTo().alert();
            } catch {
                return null;
            }
        }, 'a dialog', timeout);
        this.opened++;
        return {message: await alert.getText(), answer: accept => (accept ? alert.accept() : alert.dismiss())};
    }

    // Dialogs open now and not yet answered.
    async dialogsOpened() {
        try {
            await this.driver.switchTo().alert();
            return 1;
        } catch {
            return 0;
        }
    }

    // The same through WebDriver's computed role and label of each element
    // of the page's body (of those the engine gives them for: not of hidden
    // ones).
    async hasAccessible(role, name) {
        for (const element of await this.driver.findElements(By.css('body *'))) {
            try {
                if ((await element.getAriaRole()) === role && (await element.getAccessibleName()) === name)
                    return true;
            } catch {
                // An element out of the accessibility tree.
            }
        }
        return false;
    }

    async devTools() {
        return null;
    }
}

// The engines the cases run in.
export const Engines = ['chromium', 'firefox', 'webkit'];

// A new browser of the engine whose page's view is width x height CSS
// pixels at the given density (device pixels per CSS pixel), with touch, with
// WebGL unless told otherwise, and zoomed by zoom (its view then zoom times
// smaller in CSS pixels, its density zoom times higher); with screenReader,
// in a window on the display with its pages told to screen readers
// (Chromium and Firefox).
export async function openBrowser(engine, {width, height, density = 1, touch = false, webgl = true, zoom = 1, screenReader = false}) {
    const view = {width, height, density, touch, webgl, zoom, screenReader};
    if (engine === 'webkit')
        return WebKitPage.open(view);
    if (engine === 'chromium' || engine === 'firefox')
        return PuppeteerPage.open(engine, view);
    throw new Error(`no such engine: ${engine}`);
}
