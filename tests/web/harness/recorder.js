// Put first into each page the tests load (server.mjs): what the page writes
// to its console as an error, what it throws and nobody catches, and what
// the site's policy refuses it, kept in the page for the tests to read
// (window.pyramidPageErrors).
(function() {
    var errors = [];
    window.pyramidPageErrors = errors;
    function describe(thing) {
        return thing instanceof Error ? thing.name + ': ' + thing.message : String(thing);
    }
    addEventListener('error', function(event) {
        errors.push('uncaught: ' + (event.error ? describe(event.error) : event.message));
    });
    addEventListener('unhandledrejection', function(event) {
        errors.push('unhandled rejection: ' + describe(event.reason));
    });
    // What the site's Content-Security-Policy refused the page.
    document.addEventListener('securitypolicyviolation', function(event) {
        errors.push('refused by ' + event.effectiveDirective + ': ' + (event.blockedURI || 'inline'));
    });
    var error = console.error;
    console.error = function() {
        errors.push(Array.prototype.map.call(arguments, describe).join(' '));
        return error.apply(console, arguments);
    };
})();
