// The page's scripts made small for the wire: each FILE minified in place
// by terser, compressed and its names shortened, but for Module, through
// which the page hands the program's runtime its settings.
//
//   node minify.mjs FILE...
import {readFile, writeFile} from 'node:fs/promises';
import {createRequire} from 'node:module';

const {minify} = createRequire(import.meta.url)('terser');

for (const file of process.argv.slice(2)) {
    const {code} = await minify(await readFile(file, 'utf8'), {
        compress: {passes: 2},
        mangle: {reserved: ['Module']},
        toplevel: true,
        format: {comments: false},
    });
    await writeFile(file, code);
}
