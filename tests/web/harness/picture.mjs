// The form's designed layout and the model of the picture, from the tests'
// C++ side (tests/web/picture_check.cpp, whose path PYRAMID_PICTURE_CHECK
// gives), so that they are written once.

import {execFile} from 'node:child_process';
import {mkdtemp, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {promisify} from 'node:util';

const run = promisify(execFile);

async function check(...args) {
    const {stdout} = await run(process.env.PYRAMID_PICTURE_CHECK, args.map(String));
    return JSON.parse(stdout);
}

// The form as it is designed: {caption, place: [x, y], client: [w, h],
// area: [x, y, w, h], button: [x, y, w, h], keys: [{row, key, code,
// presses}], accessible: {language, area: {name, description, animated},
// button: {name, language}}}, boxes in the client area.
export const Designed = await check('layout');

const folder = await mkdtemp(join(tmpdir(), 'pyramid-web-'));
process.on('exit', () => rm(folder, {recursive: true, force: true}));
let shots = 0;

// What the part of the screenshot (PNG) at box ({x, y, width, height} in
// its pixels) shows: {size: [w, h], background: pixels showing the
// background, ink: [x, y, w, h] the box around its pixels darker than half
// grey (a caption's, say), in the part's pixels}, and with model ({first, viewport: [w, h], form: [w, h]}) also
// tick: the tick from first on whose frame it shows as the model projects
// it on that viewport in a form of that size (the designed one unless
// given), or null.
export async function look(screenshot, box, model) {
    const file = join(folder, `shot-${shots++}.png`);
    await writeFile(file, screenshot);
    const args = ['look', file, box.x, box.y, box.width, box.height];
    if (model)
        args.push(model.first, ...model.viewport, ...(model.form ?? []));
    try {
        return await check(...args);
    } finally {
        await rm(file, {force: true});
    }
}
