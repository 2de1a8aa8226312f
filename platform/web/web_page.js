// The page side of the web back-end (platform/web/web_native.h): the forms,
// buttons, canvases and timers the program asks for, and the events it is
// told of. Elements and timers are known to the program by handles.

var LibraryPyramidPage = {
  $PyramidPage__deps: ['$callUserCallback', 'pyramid_web_dispatch'],
  $PyramidPage: {
    // Handle -> element, or {target, timeout: id or null} for a timeout; 0
    // is no handle.
    // (Emscripten writes this object into the program's script as data.)
    handles: [null],

    add: function(thing) {
      PyramidPage.handles.push(thing);
      return PyramidPage.handles.length - 1;
    },

    text: function(pointer, length) {
      return new TextDecoder().decode(HEAPU8.subarray(pointer, pointer + length));
    },

    // Tells the program's target of its event.
    tell: function(target) {
      callUserCallback(function() { _pyramid_web_dispatch(target); });
    },

    place: function(element, left, top, width, height) {
      element.style.position = 'absolute';
      element.style.left = left + 'px';
      element.style.top = top + 'px';
      element.style.width = width + 'px';
      element.style.height = height + 'px';
      element.style.margin = '0';
    },

    // On a phone or a tablet (whose pointer is a finger), a form in a view
    // too narrow or too low for it is shown whole, scaled down as one, at
    // the view's top-left corner; in one that has room, as it is. Anywhere
    // else it is shown as it is, and the page scrolls: there a small view is
    // as often the browser's zoom, which makes the form as large as the
    // user asked for, as a small window. The form keeps its size in CSS
    // pixels, which the program lays out by; what the user sees is the
    // scaled one, whose factor the form keeps (pyramidScale) for its
    // canvases.
    fit: function(form) {
      var view = document.documentElement;
      var scale = !matchMedia('(pointer: coarse)').matches ? 1
          : Math.min(1, view.clientWidth / parseFloat(form.style.width),
                     view.clientHeight / parseFloat(form.style.height));
      form.pyramidScale = scale;
      form.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
      if (scale < 1) {
        form.style.left = '0px';
        form.style.top = '0px';
      }
    },

    // The language of an element's texts, where it differs from that of the
    // element around it.
    speak: function(element, language, languageLength) {
      if (languageLength > 0) element.lang = PyramidPage.text(language, languageLength);
    },

    // Describes element by a hidden element beside it that holds text: a
    // new one each time, in place of the one before. Chromium keeps in what
    // it tells screen readers the text a hidden element had when it first
    // described something, whatever the element holds later.
    describe: function(element, text) {
      var described = document.createElement('span');
      described.id = 'pyramid-description-' + (++PyramidPage.descriptions);
      described.hidden = true;
      described.textContent = text;
      element.after(described);
      element.setAttribute('aria-describedby', described.id);
      if (element.pyramidDescription) element.pyramidDescription.remove();
      element.pyramidDescription = described;
    },
    descriptions: 0,

    // The page's line about the program: a polite live region, so that a
    // screen reader says what it comes to say. It stays in the page while
    // empty (taking no room), so that what it says later is announced.
    say: function(text) {
      var line = document.getElementById('pyramid-status');
      if (!line) {
        line = document.createElement('p');
        line.id = 'pyramid-status';
        line.setAttribute('role', 'status');
        line.setAttribute('aria-live', 'polite');
        document.body.appendChild(line);
      }
      line.textContent = text;
    },
  },

  pyramid_form_create: function(caption, captionLength, language, languageLength, left, top, width, height) {
    var form = document.createElement('div');
    form.className = 'pyramid-form';
    PyramidPage.speak(form, language, languageLength);
    PyramidPage.place(form, left, top, width, height);
    // A form's face, resizable from its corner as a window is from its border.
    form.style.boxSizing = 'content-box';
    form.style.background = 'ButtonFace';
    form.style.color = 'ButtonText';
    form.style.overflow = 'hidden';
    form.style.resize = 'both';
    form.style.display = 'none';
    form.style.transformOrigin = '0 0';
    PyramidPage.fit(form);
    // Before its canvases see the view's new size.
    form.pyramidFit = function() { PyramidPage.fit(form); };
    addEventListener('resize', form.pyramidFit);
    document.title = PyramidPage.text(caption, captionLength);
    document.body.appendChild(form);
    return PyramidPage.add(form);
  },

  pyramid_form_show: function(handle) {
    var form = PyramidPage.handles[handle];
    form.style.display = 'block';
    PyramidPage.say('');
    // As in a window that is shown, the first control in the tab order has
    // the keyboard's focus.
    var first = Array.prototype.find.call(form.querySelectorAll('button'), function(button) {
      return button.tabIndex >= 0;
    });
    if (first) first.focus({preventScroll: true});
  },

  pyramid_form_hide: function(handle) {
    PyramidPage.handles[handle].style.display = 'none';
  },

  pyramid_form_bounds: function(handle, bounds) {
    // Its place and size as set, or as the user has dragged its corner to.
    var style = PyramidPage.handles[handle].style;
    HEAP32.set([style.left, style.top, style.width, style.height].map(function(length) {
      return Math.round(parseFloat(length));
    }), bounds >> 2);
  },

  pyramid_form_move: function(handle, left, top) {
    var form = PyramidPage.handles[handle];
    form.style.left = left + 'px';
    form.style.top = top + 'px';
  },

  pyramid_page_view: function(bounds) {
    var page = document.documentElement;
    HEAP32.set([0, 0, page.clientWidth, page.clientHeight], bounds >> 2);
  },

  pyramid_button_create: function(form, target, caption, captionLength, language, languageLength,
                                  left, top, width, height, tabStop) {
    var button = document.createElement('button');
    button.type = 'button';
    PyramidPage.speak(button, language, languageLength);
    PyramidPage.place(button, left, top, width, height);
    button.style.boxSizing = 'border-box';
    button.textContent = PyramidPage.text(caption, captionLength);
    if (!tabStop) button.tabIndex = -1;
    button.addEventListener('click', function() { PyramidPage.tell(target); });
    PyramidPage.handles[form].appendChild(button);
    return PyramidPage.add(button);
  },

  pyramid_canvas_create: function(formHandle, target, name, nameLength, description, descriptionLength,
                                  language, languageLength, left, top, width, height) {
    var form = PyramidPage.handles[formHandle];
    var canvas = document.createElement('canvas');
    PyramidPage.place(canvas, left, top, width, height);
    canvas.style.display = 'block';
    // A picture to a screen reader, with its name, and its description in a
    // hidden element of its own beside it, which the program keeps in step
    // with what the canvas shows.
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', PyramidPage.text(name, nameLength));
    PyramidPage.speak(canvas, language, languageLength);
    // What the program later says of it goes to a polite live region of its
    // own, in the page before anything is said there (as screen readers
    // need), which cannot be seen (page.css).
    var told = document.createElement('p');
    told.className = 'pyramid-unseen';
    told.setAttribute('role', 'status');
    told.setAttribute('aria-live', 'polite');
    canvas.pyramidTold = told;
    // The drawing area takes no focus: a click on it leaves the keyboard's
    // focus where it was.
    canvas.addEventListener('mousedown', function(event) { event.preventDefault(); });
    // The drawing buffer has the device's pixels for the canvas as shown;
    // it is made again whenever their number changes: the page zoomed
    // (which resizes the window's view), its view resized so that the form
    // is scaled otherwise, or the page moved to a screen of another density
    // (which changes what the resolution query matches).
    var watched = null;
    function pixels(length) {
      return Math.round(length * devicePixelRatio * form.pyramidScale);
    }
    function fit() {
      canvas.width = pixels(width);
      canvas.height = pixels(height);
      if (watched) watched.removeEventListener('change', check);
      watched = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
      watched.addEventListener('change', check);
    }
    function check() {
      if (canvas.width === pixels(width) && canvas.height === pixels(height)) return;
      fit();
      PyramidPage.tell(target);
    }
    fit();
    addEventListener('resize', check);
    canvas.pyramidStopWatching = function() {
      watched.removeEventListener('change', check);
      removeEventListener('resize', check);
    };
    form.appendChild(canvas);
    PyramidPage.describe(canvas, PyramidPage.text(description, descriptionLength));
    form.appendChild(told);
    return PyramidPage.add(canvas);
  },

  pyramid_canvas_describe: function(handle, description, descriptionLength) {
    var canvas = PyramidPage.handles[handle];
    var text = PyramidPage.text(description, descriptionLength);
    PyramidPage.describe(canvas, text);
    // Screen readers say a changed description only of what has the focus,
    // which the canvas never has: the live region says it.
    canvas.pyramidTold.textContent = text;
  },

  pyramid_canvas_device_size: function(handle, size) {
    var canvas = PyramidPage.handles[handle];
    HEAP32.set([canvas.width, canvas.height], size >> 2);
  },

  pyramid_canvas_keep_context: function(handle, restored) {
    var canvas = PyramidPage.handles[handle];
    // Should the browser refuse the canvas its context, it says why here.
    canvas.addEventListener('webglcontextcreationerror', function(event) {
      canvas.pyramidRefusal = event.statusMessage;
    });
    // A lost context is given back only to a page that asks for it so.
    canvas.addEventListener('webglcontextlost', function(event) { event.preventDefault(); });
    canvas.addEventListener('webglcontextrestored', function() { PyramidPage.tell(restored); });
  },

  pyramid_canvas_refusal: function(handle, text, size) {
    var reason = PyramidPage.handles[handle].pyramidRefusal || '';
    return new TextEncoder().encodeInto(reason, HEAPU8.subarray(text, text + size)).written;
  },

  pyramid_element_remove: function(handle) {
    var element = PyramidPage.handles[handle];
    if (!element) return;
    if (element.pyramidStopWatching) element.pyramidStopWatching();
    if (element.pyramidFit) removeEventListener('resize', element.pyramidFit);
    if (element.pyramidDescription) element.pyramidDescription.remove();
    if (element.pyramidTold) element.pyramidTold.remove();
    element.remove();
    PyramidPage.handles[handle] = null;
  },

  pyramid_timeout_create: function(target) {
    return PyramidPage.add({target: target, timeout: null});
  },

  pyramid_timeout_arm: function(handle, milliseconds) {
    var timer = PyramidPage.handles[handle];
    clearTimeout(timer.timeout);
    timer.timeout = setTimeout(function() {
      timer.timeout = null;
      PyramidPage.tell(timer.target);
    }, milliseconds);
  },

  pyramid_timeout_disarm: function(handle) {
    var timer = PyramidPage.handles[handle];
    clearTimeout(timer.timeout);
    timer.timeout = null;
  },

  pyramid_timeout_destroy: function(handle) {
    clearTimeout(PyramidPage.handles[handle].timeout);
    PyramidPage.handles[handle] = null;
  },

  pyramid_clock_now: function() {
    return performance.now();
  },

  pyramid_confirm: function(text, length) {
    return confirm(PyramidPage.text(text, length)) ? 1 : 0;
  },

  pyramid_page_say: function(text, length) {
    PyramidPage.say(PyramidPage.text(text, length));
  },

  pyramid_page_end: function(status) {
    PyramidPage.handles.forEach(function(thing) {
      if (thing instanceof HTMLElement && thing.className === 'pyramid-form') thing.style.display = 'none';
      else if (thing && 'timeout' in thing) clearTimeout(thing.timeout);
    });
    PyramidPage.say('The program has ended (exit status ' + status + '). Load the page again to start it anew.');
  },
};

autoAddDeps(LibraryPyramidPage, '$PyramidPage');
mergeInto(LibraryManager.library, LibraryPyramidPage);
