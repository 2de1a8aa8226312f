// The page's scripts and style sheets made small for the wire: each FILE
// minified in place, a script by terser (compressed and its names
// shortened, but for Module, through which the page hands the program's
// runtime its settings), a style sheet (.css) by clean-css. With
// --keep-top-level the names a script declares at its top level stay as
// they are (the service worker's, which the page's tests and the release's
// checks read).
//
//   node minify.mjs [--keep-top-level] FILE...
import {readFile, writeFile} from 'node:fs/promises';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const {minify} = require('terser');
const CleanCSS = require('clean-css');

const files = process.argv.slice(2);
const keepTopLevel = files[0] === '--keep-top-level';
if (keepTopLevel)
    files.shift();

for (const file of files) {
    const text = await readFile(file, 'utf8');
    let minified;
    if (file.endsWith('.css')) {
        const result = new CleanCSS().minify(text);
        if (result.errors.length > 0)
            throw new Error(`${file}: ${result.errors.join('; ')}`);
        minified = result.styles;
    } else {
        ({code: minified} = await minify(text, {
            compress: {passes: 2},
            mangle: {reserved: ['Module']},
            toplevel: !keepTopLevel,
            format: {comments: false},
        }));
    }
    await writeFile(file, minified);
}
