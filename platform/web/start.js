// The page's first script. It loads the program (PROGRAM.js, which this
// script's data-program names, and PROGRAM.wasm beside it), and whatever
// keeps the program from starting the page says in its status line, in one
// sentence with what to do, as soon as it is known. With data-service-worker
// it also has the browser keep the page's files, so that the page starts
// again with the network off.
//
// Written without the newer syntax (no arrow functions, no let), so that a
// browser too old for WebAssembly is told so rather than stopping at a
// syntax error.
(function() {
    'use strict';

    // How long the start may wait for a file before the page says so.
    var PatienceSeconds = 5;

    var me = document.currentScript;
    var program = me.getAttribute('data-program');
    var worker = me.getAttribute('data-service-worker');
    var script = program + '.js';
    var wasm = program + '.wasm';
    var line = document.getElementById('pyramid-status');

    // 'loading' until the program's runtime is up ('started') or a failure
    // has been told ('told'); the first failure told stays.
    var state = 'loading';
    // The file the start waits for now.
    var awaited = script;
    // What the site's Content-Security-Policy has refused the page.
    var refusals = [];

    // The line that the page's style sheet shows when this script has not
    // run: it has.
    var unstarted = document.getElementById('pyramid-unstarted');
    if (unstarted)
        unstarted.parentNode.removeChild(unstarted);

    function say(text) {
        line.textContent = text;
    }

    function fail(sentence, detail) {
        if (state !== 'loading')
            return;
        state = 'told';
        clearTimeout(stall);
        say(sentence);
        if (detail)
            console.error(program + ': ' + sentence + ' (' + detail + ')');
    }

    var stall = setTimeout(function() {
        if (state === 'loading')
            say('Still loading: ' + awaited + ' has not come from the server in ' + PatienceSeconds
                + ' seconds; check the connection, or load the page again.');
    }, PatienceSeconds * 1000);

    if (typeof WebAssembly !== 'object') {
        fail('This browser runs no WebAssembly (it is turned off, or the browser is too old): turn it on in '
            + "the browser's settings, or use a current browser.");
        return;
    }

    document.addEventListener('securitypolicyviolation', function(event) {
        refusals.push(event);
    });

    function describe(error) {
        return error && error.message ? error.message : String(error);
    }

    function fromFile() {
        return location.protocol === 'file:';
    }

    var FromFile = 'This page was opened as a file, and browsers do not let such a page load its program: serve '
        + "the page's folder with a web server (python3 -m http.server in it, say) and open the page's address.";

    function missing(file, response) {
        return 'The server did not send the page\'s file ' + file + ' (it answered ' + response.status
            + (response.statusText ? ' ' + response.statusText : '') + "): put all the files of the page's "
            + 'folder on the server, then load the page again.';
    }

    function unreachable(file) {
        return "The page's file " + file + ' could not be loaded, as the server did not answer: check the '
            + 'connection, then load the page again.';
    }

    // The refusal of the site's policy for the file at url, if there was one.
    function refusalOf(url) {
        for (var i = 0; i < refusals.length; ++i)
            if (refusals[i].blockedURI === url)
                return refusals[i];
        return null;
    }

    function refused(file, refusal) {
        var directive = refusal.effectiveDirective || refusal.violatedDirective;
        return "The site's Content-Security-Policy refused the page's file " + file + ' (' + directive
            + "): the site has to allow the page's own files, with 'self' in " + directive + '.';
    }

    var WebAssemblyRefused = "The site's Content-Security-Policy does not let the page run WebAssembly: "
        + "the site has to allow it, with 'wasm-unsafe-eval' in script-src.";

    function damaged(file, error) {
        return "The page's file " + file + ' is damaged (' + describe(error) + "): put the release's " + file
            + ' on the server again, then load the page again.';
    }

    // Once the browser has told the page of its policy's refusals, which it
    // may do after the failure it caused.
    function afterRefusals(then) {
        setTimeout(then, 0);
    }

    // The program's script did not run: why, as the server and the site's
    // policy tell it.
    function scriptFailed(url) {
        afterRefusals(function() {
            var refusal = refusalOf(url);
            if (refusal)
                return fail(refused(script, refusal));
            fetch(url, {cache: 'no-store'}).then(function(response) {
                var type = response.headers.get('Content-Type') || 'no type';
                if (!response.ok)
                    fail(missing(script, response));
                else if (!/^(text|application)\/(javascript|ecmascript|x-javascript)\b/i.test(type))
                    fail('The server sent the page\'s file ' + script + ' as ' + type + ', which the browser '
                        + 'does not run: have it send .js files as text/javascript.');
                else
                    fail('The browser did not run the page\'s file ' + script + ': load the page again.');
            }, function(error) {
                fail(fromFile() ? FromFile : unreachable(script), describe(error));
            });
        });
    }

    // The program's WebAssembly (its fetch and its compilation begun at once,
    // below), instantiated with the imports its script gives, then handed to
    // receive(instance, module).
    function instantiate(imports, receive) {
        awaited = wasm;
        var url = wasmUrl;
        wasmCompiled.then(function(compiled) {
            if (!compiled.module)
                return fail(missing(wasm, compiled.response));
            var made = compiled.module.then(function(module) {
                return WebAssembly.instantiate(module, imports).then(function(instance) {
                    return {instance: instance, module: module};
                });
            });
            return made.then(function(result) {
                receive(result.instance, result.module);
            }, function(error) {
                afterRefusals(function() {
                    var refusal = refusalOf('wasm-eval') || refusalOf('eval');
                    if (refusal || /Content.Security.Policy|unsafe-eval|\bCSP\b/i.test(describe(error)))
                        fail(WebAssemblyRefused, describe(error));
                    else if (error instanceof WebAssembly.LinkError)
                        fail('The page\'s files ' + script + ' and ' + wasm + ' are from different builds: put '
                            + 'the files of one release on the server together, then load the page again.',
                            describe(error));
                    else if (error instanceof WebAssembly.CompileError)
                        fail(damaged(wasm, error), describe(error));
                    else if (error instanceof TypeError)
                        // The connection lost while the file came.
                        fail(unreachable(wasm), describe(error));
                    else if (error instanceof RangeError)
                        fail('The browser could not give the program its memory (' + describe(error) + '): close '
                            + 'other tabs or programs, then load the page again.');
                    else
                        stopped(error);
                });
            });
        }, function(error) {
            afterRefusals(function() {
                var refusal = refusalOf(url);
                if (refusal)
                    fail(refused(wasm, refusal), describe(error));
                else
                    fail(fromFile() ? FromFile : unreachable(wasm), describe(error));
            });
        }).catch(stopped);
        // The instance comes later, to receive.
        return {};
    }

    function stopped(what) {
        if (state === 'loading')
            fail('The program could not start (' + describe(what) + '): load the page again, and should it '
                + 'fail again, try another browser.');
        else if (state === 'started')
            say('The program has stopped (' + describe(what) + '): load the page again to start it anew.');
    }

    window.Module = {
        instantiateWasm: instantiate,
        onRuntimeInitialized: function() {
            state = 'started';
            clearTimeout(stall);
        },
        onAbort: stopped,
    };

    var scriptUrl = new URL(script, location.href).href;
    // The program's script, failing to parse or to run before the program
    // has started.
    addEventListener('error', function(event) {
        if (state !== 'loading' || event.filename !== scriptUrl)
            return;
        if (event.error instanceof SyntaxError)
            fail(damaged(script, event.error), describe(event.error));
        else
            stopped(event.error || event.message);
    });

    // The program's WebAssembly is asked for at once and compiled as it
    // comes, while the program's script comes and runs, rather than once the
    // script has run and asks for it; the runtime is handed the compiled
    // module (instantiate). A failure that comes before then is told there:
    // it is no unhandled rejection. (Not fetched from the page's head as the
    // script is: WebKit takes a preloaded fetch for no fetch of the page's
    // and asks for the file twice.)
    var wasmUrl = new URL(wasm, location.href).href;
    var wasmCompiled = fetch(wasmUrl, {credentials: 'same-origin'}).then(function(response) {
        if (!response.ok)
            return {response: response};
        var streamed = typeof WebAssembly.compileStreaming === 'function'
            && /^application\/wasm\b/i.test(response.headers.get('Content-Type') || '');
        var module = streamed ? WebAssembly.compileStreaming(response)
                              : response.arrayBuffer().then(function(bytes) {
                                    return WebAssembly.compile(bytes);
                                });
        module.catch(function() {});
        return {module: module};
    });
    wasmCompiled.catch(function() {});

    var element = document.createElement('script');
    element.src = script;
    element.addEventListener('error', function() {
        scriptFailed(scriptUrl);
    });
    element.addEventListener('load', function() {
        if (awaited === script)
            awaited = wasm;
    });
    document.body.appendChild(element);

    // Kept for use offline, once the page has all it needs: where the browser
    // can keep it (not from a file, nor in a browser without service workers).
    if (worker && 'serviceWorker' in navigator && !fromFile()) {
        addEventListener('load', function() {
            navigator.serviceWorker.register(worker).catch(function(error) {
                console.warn(program + ': the page cannot be kept for use offline: ' + describe(error));
            });
        });
    }
})();
