// The page's first script. It loads the program (PROGRAM.js, which this
// script's data-program names, and PROGRAM.wasm beside it).
(function() {
    'use strict';

    var program = document.currentScript.getAttribute('data-program');

    window.Module = {
        // What the program writes to standard error goes to the console,
        // less the notice Emscripten's OpenGL emulation gives every time it
        // starts.
        printErr: function(text) {
            if (String(text).indexOf('WARNING: using emscripten GL ') !== 0)
                console.error(text);
        },
    };

    var element = document.createElement('script');
    element.src = program + '.js';
    document.body.appendChild(element);
})();
