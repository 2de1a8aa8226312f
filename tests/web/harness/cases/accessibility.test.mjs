// What a screen reader reads of the page. In every engine, the canvas an
// image and the button a button, named as the form's layout says, as the
// engine's accessibility tree has them (where its driver can ask it), and
// the language each text is marked with, as the page's markup gives it to
// the engine: the form's, and the button's own for its caption. In
// Chromium, the whole accessibility tree over the DevTools protocol: the
// canvas's description too, following the animation once the button is
// pressed; the button's focus; the page's line about the program a polite
// live region, and so is the one that says the canvas's new description
// (what Orca says of it: web/harness/orca).

import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {Designed, Engine, assertNoPageErrors, centre, showPage, test} from '../page.mjs';
import {waitFor} from '../browsers.mjs';

const {accessible} = Designed;

// The tree's nodes that are not ignored, as {role, name, description,
// properties: {name: value}}.
async function tree(devTools) {
    const {nodes} = await devTools.send('Accessibility.getFullAXTree');
    return nodes.filter(node => !node.ignored).map(node => ({
        role: node.role?.value,
        name: node.name?.value ?? '',
        description: node.description?.value ?? '',
        properties: Object.fromEntries((node.properties ?? []).map(({name, value}) => [name, value.value])),
    }));
}

// The one node of that role.
async function only(devTools, role) {
    const found = (await tree(devTools)).filter(node => node.role === role);
    assert.equal(found.length, 1, `nodes of the role ${role}`);
    return found[0];
}

describe(`what a screen reader reads of the page in ${Engine}`, () => {
    // The language of a text is that of the nearest element around it that
    // says one.
    test('each text is marked with its language', async () => {
        const page = await showPage();
        try {
            const languages = await page.browser.evaluate(`(() => {
                const language = element => element.closest('[lang]')?.lang ?? '';
                return {canvas: language(document.querySelector('canvas')),
                    button: language(document.querySelector('button'))};
            })()`);
            assert.deepEqual(languages, {canvas: accessible.language, button: accessible.button.language});
        } finally {
            await page.close();
        }
    });

    // The canvas an image and the button a button, each named as the
    // layout says, as the engine's own accessibility tree has them.
    test('the canvas is an image and the button a button, named as laid out', async () => {
        const page = await showPage();
        try {
            const {browser} = page;
            assert.ok(await browser.hasAccessible('image', accessible.area.name), 'no image named as the drawing area');
            assert.ok(await browser.hasAccessible('button', accessible.button.name), 'no button named as the button');
        } finally {
            await page.close();
        }
    });

    const treeSkipped = Engine !== 'chromium' && "only Chromium's driver gives the whole accessibility tree, with descriptions and states";
    test('the tree gives descriptions, focus and a polite status; a press is told', {skip: treeSkipped}, async () => {
        const page = await showPage();
        try {
            const {browser, layout} = page;
            const devTools = await browser.devTools();
            const image = await only(devTools, 'image');
            assert.equal(image.name, accessible.area.name);
            assert.equal(image.description, accessible.area.description);
            const button = await only(devTools, 'button');
            assert.equal(button.name, accessible.button.name);
            assert.equal(button.properties.focused, true, 'the button has not the focus');
            // The page's line about the program, and the one that says what
            // the canvas comes to show.
            const statuses = (await tree(devTools)).filter(node => node.role === 'status');
            assert.deepEqual(statuses.map(status => status.properties.live), ['polite', 'polite']);

            const press = centre(layout.button);
            await browser.click(press.x, press.y);
            await waitFor(async () => (await only(devTools, 'image')).description === accessible.area.animated,
                'the canvas to be described as turning', 5000);
            assert.equal((await only(devTools, 'image')).name, accessible.area.name);
            await assertNoPageErrors(browser);
        } finally {
            await page.close();
        }
    });
});
