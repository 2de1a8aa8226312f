// The animation's ticks on the 100 ms grid laid at the press, as the
// desktop builds keep it: the frames within a few milliseconds of their
// slots (but for the odd one that the machine holds up), and over six
// seconds a mean period of 100 ms give or take 0.2.

import assert from 'node:assert/strict';
import {setTimeout as sleep} from 'node:timers/promises';
import {describe} from 'node:test';

import {Engine, LargeView, centre, showPage, test} from '../page.mjs';

const Period = 100;
// How far off its slot a frame may be and still be on it.
const Slack = 5;

// When each frame begins (it clears the drawing buffer first), on the
// page's clock: window.frameStarts.
const RecordFrameStarts = `(() => {
    window.frameStarts = [];
    if (typeof WebGLRenderingContext === 'undefined') return;
    const clear = WebGLRenderingContext.prototype.clear;
    WebGLRenderingContext.prototype.clear = function(mask) {
        frameStarts.push(performance.now());
        return clear.call(this, mask);
    };
})();`;

// The slot of each time counted from the first, in periods; each time's
// offset from its slot; and the mean period: the slope of the least-squares
// line through the times against their slots. A time's slot is the nearest,
// but for a frame held up by more than half a period: nearer the next slot,
// it is its own slot's late frame where that slot has no other and the
// next slot was not yet due.
function onGrid(times) {
    const at = times.map(time => (time - times[0]) / Period);
    const slots = at.map(Math.round);
    // (The first time lays the grid.)
    for (let i = 2; i < slots.length; ++i) {
        const slot = slots[i];
        if (slots[i - 1] === slot && at[i - 1] < slot - Slack / Period && slots[i - 2] < slot - 1)
            slots[i - 1] = slot - 1;
    }
    const offsets = times.map((time, i) => time - slots[i] * Period);
    const mean = values => values.reduce((sum, value) => sum + value, 0) / values.length;
    const slotMean = mean(slots), timeMean = mean(times);
    const covariance = mean(slots.map((slot, i) => (slot - slotMean) * (times[i] - timeMean)));
    const variance = mean(slots.map(slot => (slot - slotMean) ** 2));
    const sorted = [...offsets].sort((a, b) => a - b);
    return {slots, offsets, median: sorted[Math.floor(sorted.length / 2)], period: covariance / variance};
}

describe(`the ticks in ${Engine}`, () => {
    test('the ticks keep the 100 ms grid laid at the press', async () => {
        const page = await showPage(LargeView, {prelude: RecordFrameStarts});
        try {
            const {browser, layout} = page;
            const button = centre(layout.button);
            await browser.click(button.x, button.y);
            await sleep(6200);
            const times = await browser.evaluate('frameStarts');
            assert.ok(times.length >= 55, `${times.length} frames in 6.2 s`);

            const {slots, offsets, median, period} = onGrid(times);
            for (let i = 1; i < slots.length; ++i)
                assert.ok(slots[i] > slots[i - 1], `two frames in slot ${slots[i]}`);
            // A frame held up by the machine comes late, once; the next is on
            // its slot again. Frames that drift off the grid stray further
            // with every tick.
            const off = offsets
                .map((offset, i) => ({slot: slots[i], by: offset - median}))
                .filter(({by}) => Math.abs(by) > Slack);
            assert.ok(off.length <= times.length / 10,
                `${off.length} of ${times.length} frames more than ${Slack} ms off their slots, from ${JSON.stringify(off.slice(0, 4))}`);
            assert.deepEqual(off.filter(({by}) => by < 0), [], 'frames early');
            assert.ok(Math.abs(period - Period) <= 0.2, `the mean period is ${period.toFixed(3)} ms`);
        } finally {
            await page.close();
        }
    });
});
