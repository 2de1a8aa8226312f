// A plain static web server, as the page is meant to be served from: the
// files under a folder, over HTTP on 127.0.0.1, with their types, and a
// folder's index.html for the folder. Into every HTML page it serves it
// puts, first of all, the recorder of the page's errors (recorder.js), so
// that each engine's errors are read the same way, from inside the page: not
// every driver shows the console. The recorder, and any prelude of the
// case's, are scripts of the server's own origin, not written in the page,
// so that a policy that allows the page's own scripts alone allows them.
//
// A case may have it send headers of its own with every file, and answer for
// some files otherwise than with the file: as a server that lacks it or
// refuses it would, with other bytes, or not at all.

import {createHash} from 'node:crypto';
import {readFile, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

const Types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.ico': 'image/vnd.microsoft.icon',
};

const Recorder = await readFile(fileURLToPath(new URL('recorder.js', import.meta.url)), 'utf8');

// Where the tests' own scripts are served, apart from any page's files.
const TestsPath = '/.pyramid-tests/';

export class StaticServer {
    // Serves the files under root. prelude, if given, is a script run in each
    // page right after the recorder, before anything of the page's; headers
    // are sent with every file; answers maps a file's path under root
    // ("pyramid.wasm") to how it is answered in place of the file:
    // {status} (with no body), {body, type} (other bytes), or {stall: true}
    // (nothing, for as long as the server runs).
    //
    // With compress, it answers as a server set up for speed would (the
    // benchmark's): a file compressed (gzip -9) for a browser that takes it
    // so, with its digest for its ETag, kept by the browser but asked about
    // again before it is used (Cache-Control: no-cache), and answered 304,
    // with no body, where it has not changed. Every answer it gives for a
    // file of the page is written down in sent, as {path, status, bytes}
    // with the bytes of the body as sent (the tests' own scripts are not).
    static async start(root, {prelude = '', headers = {}, answers = {}, compress = false} = {}) {
        const server = new StaticServer(root, prelude, headers, answers);
        server.compress = compress;
        await new Promise((resolve, reject) => {
            server.http.once('error', reject);
            server.http.listen(0, '127.0.0.1', resolve);
        });
        server.origin = `http://127.0.0.1:${server.http.address().port}`;
        return server;
    }

    constructor(root, prelude, headers, answers) {
        this.root = root;
        this.scripts = {'recorder.js': Recorder};
        if (prelude)
            this.scripts['prelude.js'] = prelude;
        this.tags = Object.keys(this.scripts).map(name => `<script src="${TestsPath}${name}"></script>`).join('');
        this.headers = headers;
        this.answers = answers;
        this.bytesSent = 0; // of the files, as they are in the folder
        this.sent = [];
        this.requested = []; // the path of every file of the page asked for, in order
        this.http = createServer((request, response) => this.answer(request, response));
    }

    // Holds back the files whose paths match pattern until the function it
    // returns is called (for a page whose parts come later than the page).
    hold(pattern) {
        let release;
        const held = new Promise(resolve => {
            release = resolve;
        });
        this.held = {pattern, held};
        return release;
    }

    // The address of the file at path under the root.
    url(path) {
        return `${this.origin}/${path}`;
    }

    async answer(request, response) {
        let path = normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
        if (path.startsWith(TestsPath) && path.slice(TestsPath.length) in this.scripts) {
            const body = Buffer.from(this.scripts[path.slice(TestsPath.length)]);
            response.writeHead(200, {...this.headers, 'Content-Type': Types['.js'], 'Content-Length': body.length});
            response.end(body);
            return;
        }
        if (path.endsWith('/') || (await stat(join(this.root, path)).catch(() => null))?.isDirectory())
            path = join(path, 'index.html');
        this.requested.push(path);
        if (this.held?.pattern.test(path))
            await this.held.held;
        const answer = this.answers[path.slice(1)];
        if (answer?.stall)
            return;
        if (answer?.status) {
            response.writeHead(answer.status, this.headers).end();
            return;
        }
        let body;
        try {
            body = answer?.body !== undefined ? Buffer.from(answer.body) : await readFile(join(this.root, path));
        } catch {
            response.writeHead(404, this.headers).end();
            return;
        }
        const type = answer?.type ?? Types[extname(path)] ?? 'application/octet-stream';
        // The page's own bytes, less the tests' scripts.
        this.bytesSent += body.length;
        if (this.compress) {
            this.answerCompressed(request, response, path, type, body);
            return;
        }
        if (type.startsWith('text/html'))
            body = Buffer.from(String(body).replace(/<head>/i, () => '<head>' + this.tags));
        response.writeHead(200, {
            ...this.headers, 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-store',
        });
        response.end(body);
    }

    answerCompressed(request, response, path, type, file) {
        const tag = `"${createHash('sha256').update(file).digest('base64url')}"`;
        const headers = {...this.headers, 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: tag};
        if (request.headers['if-none-match'] === tag) {
            this.sent.push({path, status: 304, bytes: 0});
            response.writeHead(304, headers).end();
            return;
        }
        const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
        const pack = bytes => (gzip ? gzipSync(bytes, {level: 9}) : bytes);
        // (What the page's file costs, without the tests' scripts in it.)
        this.sent.push({path, status: 200, bytes: pack(file).length});
        const body = pack(type.startsWith('text/html')
            ? Buffer.from(String(file).replace(/<head>/i, () => '<head>' + this.tags)) : file);
        if (gzip)
            Object.assign(headers, {'Content-Encoding': 'gzip', Vary: 'Accept-Encoding'});
        response.writeHead(200, {...headers, 'Content-Length': body.length});
        response.end(body);
    }

    async stop() {
        this.http.closeAllConnections();
        await new Promise(resolve => this.http.close(resolve));
    }
}
