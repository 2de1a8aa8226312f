// A plain static web server, as the page is meant to be served from: the
// files under a folder, over HTTP on 127.0.0.1, with their types. Into every
// HTML page it serves it puts, first of all, the recorder of the page's
// errors (recorder.js), so that each engine's errors are read the same way,
// from inside the page: not every driver shows the console.

import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize} from 'node:path';
import {fileURLToPath} from 'node:url';

const Types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.ico': 'image/vnd.microsoft.icon',
};

const Recorder = await readFile(fileURLToPath(new URL('recorder.js', import.meta.url)), 'utf8');

export class StaticServer {
    // Serves the files under root; prelude, if given, is a script run in
    // each page right after the recorder, before anything of the page's.
    static async start(root, prelude = '') {
        const server = new StaticServer(root, prelude);
        await new Promise((resolve, reject) => {
            server.http.once('error', reject);
            server.http.listen(0, '127.0.0.1', resolve);
        });
        return server;
    }

    constructor(root, prelude) {
        this.root = root;
        this.scripts = `<script>${Recorder}</script>` + (prelude ? `<script>${prelude}</script>` : '');
        this.bytesSent = 0; // of the files, as they are in the folder
        this.http = createServer((request, response) => this.answer(request, response));
    }

    // The address of the file at path under the root.
    url(path) {
        return `http://127.0.0.1:${this.http.address().port}/${path}`;
    }

    async answer(request, response) {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
        let body;
        try {
            body = await readFile(join(this.root, path));
        } catch {
            response.writeHead(404).end();
            return;
        }
        const type = Types[extname(path)] ?? 'application/octet-stream';
        // The page's own bytes, less the tests' scripts.
        this.bytesSent += body.length;
        if (type.startsWith('text/html'))
            body = Buffer.from(String(body).replace(/<head>/i, () => '<head>' + this.scripts));
        response.writeHead(200, {'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-store'});
        response.end(body);
    }

    async stop() {
        this.http.closeAllConnections();
        await new Promise(resolve => this.http.close(resolve));
    }
}
