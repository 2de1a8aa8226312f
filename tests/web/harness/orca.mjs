// What Orca, the screen reader, says, as its own debug log records it while
// it runs: in the session of tests/support/orca-session.sh, which names the
// log in PYRAMID_ORCA_LOG and has Orca write it line by line. Each of the
// log's "SPEECH OUTPUT:" lines is one utterance, as Orca hands it to speech.
// And the keys a user presses, on the session's X server, where Orca hears
// them as the browser does.

import {execFile} from 'node:child_process';
import {closeSync, openSync, readSync} from 'node:fs';
import {promisify} from 'node:util';

import {Patience, waitFor} from './browsers.mjs';

// SPEECH OUTPUT: 'TEXT' followed by the voice Orca speaks it in ({...}, or
// [{...}] for a line of flat review), or by nothing.
const Spoken = /SPEECH OUTPUT: '(.*?)'(\s*[[{].*)?$/;

export class OrcaSpeech {
    // The session's log; throws where the case runs in no such session.
    constructor(log = process.env.PYRAMID_ORCA_LOG) {
        if (!log)
            throw new Error('no Orca listens: run the cases in tests/support/orca-session.sh');
        this.file = openSync(log, 'r');
        this.partial = '';
        this.heard = [];
        this.decoder = new TextDecoder();
    }

    close() {
        closeSync(this.file);
    }

    read() {
        const buffer = Buffer.alloc(65536);
        let count;
        while ((count = readSync(this.file, buffer, 0, buffer.length, null)) > 0)
            this.partial += this.decoder.decode(buffer.subarray(0, count), {stream: true});
        const lines = this.partial.split('\n');
        this.partial = lines.pop();
        for (const line of lines) {
            // The log is a terminal's: its lines end in a carriage return too.
            const match = Spoken.exec(line.replace(/\r/g, ''));
            if (match)
                this.heard.push(match[1].trim());
        }
    }

    // From now on, what is said after this alone.
    mark() {
        this.read();
        this.heard = [];
    }

    // What Orca has said since the mark, an utterance each.
    said() {
        this.read();
        return [...this.heard];
    }

    // Waits until what Orca has said since the mark holds an utterance that
    // matches each of the patterns in whole, in that order (others may come
    // between them); returns the utterances from the mark to the last one
    // matched. Throws, with what Orca said, when timeout passes first.
    async waitFor(patterns, what, timeout = Patience) {
        const whole = patterns.map(pattern => new RegExp(`^(?:${pattern.source})$`, pattern.flags));
        try {
            return await waitFor(() => {
                const said = this.said();
                let next = 0;
                let at = 0;
                for (; at < said.length && next < whole.length; ++at)
                    if (whole[next].test(said[at]))
                        ++next;
                return next === whole.length ? said.slice(0, at) : null;
            }, what, timeout);
        } catch (error) {
            throw new Error(`${error.message}; ${this.describe()}`);
        }
    }

    // Waits until what Orca has said since the mark, its utterances joined
    // by blanks, holds a match of pattern; throws, with what Orca said, when
    // timeout passes first.
    async waitForText(pattern, what, timeout = Patience) {
        try {
            return await waitFor(() => pattern.test(this.said().join(' ')) || null, what, timeout);
        } catch (error) {
            throw new Error(`${error.message}; ${this.describe()}`);
        }
    }

    // Waits until Orca has said nothing more for quiet milliseconds; throws
    // when timeout passes first.
    async waitForQuiet(quiet, what, timeout = Patience) {
        let count = this.said().length;
        let since = Date.now();
        await waitFor(() => {
            const now = this.said().length;
            if (now !== count) {
                count = now;
                since = Date.now();
            }
            return Date.now() - since >= quiet || null;
        }, what, timeout);
    }

    describe() {
        const said = this.said();
        return said.length === 0 ? 'Orca said nothing' : `Orca said:\n  ${said.join('\n  ')}`;
    }
}

// The pattern of an utterance that is text, as it is.
export function utterance(text) {
    return new RegExp(escaped(text));
}

export function escaped(text) {
    return text.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
}

// Presses keys on the X server, as xdotool names them ("ctrl+Home": the
// first held while the second is pressed), and holds them for a tenth of a
// second and a half, as a hand does: Orca 51 handles a key's command after
// it has taken the key's release as the last thing the user did when the
// release comes at once, and then takes browse mode's and flat review's
// keys for others.
export async function key(keys) {
    const each = keys.split('+');
    const down = each.flatMap(name => ['keydown', name]);
    const up = [...each].reverse().flatMap(name => ['keyup', name]);
    await promisify(execFile)('xdotool', [...down, 'sleep', '0.15', ...up]);
}
