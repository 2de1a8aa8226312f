// The page's side of its OpenGL (platform/web/web_opengl.h): a WebGL context
// for a canvas, with the one program and buffer that draw the library's
// triangles of coloured corners, and the WebGL calls the library makes.
// Contexts are known to the library by handles.

var LibraryPyramidOpenGL = {
  $PyramidGL__deps: ['$PyramidPage'],
  $PyramidGL: {
    // Handle -> {gl, program, buffer, matrix (the uniform's location), lost};
    // 0 is no handle.
    contexts: [null],
  },

  pyramid_webgl_create: function(canvasHandle) {
    var canvas = PyramidPage.handles[canvasHandle];
    // A canvas has one WebGL context, which a loss and a restoration keep:
    // asked again, the browser gives the same one, whose objects made before
    // the loss are gone.
    var gl = canvas.getContext('webgl', {alpha: false, depth: true, stencil: false, antialias: false});
    if (!gl) return 0;
    var context = {gl: gl, program: gl.createProgram(), buffer: gl.createBuffer(), lost: false};
    canvas.addEventListener('webglcontextlost', function() { context.lost = true; }, {once: true});
    [[gl.VERTEX_SHADER, 'attribute vec3 p,c;uniform mat4 m;varying vec3 v;' +
                        'void main(){gl_Position=m*vec4(p,1);v=c;}'],
     [gl.FRAGMENT_SHADER, 'precision mediump float;varying vec3 v;void main(){gl_FragColor=vec4(v,1);}']]
      .forEach(function(stage) {
        var shader = gl.createShader(stage[0]);
        gl.shaderSource(shader, stage[1]);
        gl.compileShader(shader);
        gl.attachShader(context.program, shader);
      });
    gl.bindAttribLocation(context.program, 0, 'p');
    gl.bindAttribLocation(context.program, 1, 'c');
    gl.linkProgram(context.program);
    gl.useProgram(context.program);
    context.matrix = gl.getUniformLocation(context.program, 'm');
    // A corner is six floats: where (three), then its colour (three).
    gl.bindBuffer(gl.ARRAY_BUFFER, context.buffer);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
    gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
    PyramidGL.contexts.push(context);
    return PyramidGL.contexts.length - 1;
  },

  pyramid_webgl_destroy: function(handle) {
    var context = PyramidGL.contexts[handle];
    // A lost context's objects went with it.
    if (!context.lost) {
      context.gl.deleteBuffer(context.buffer);
      context.gl.deleteProgram(context.program);
    }
    PyramidGL.contexts[handle] = null;
  },

  pyramid_webgl_clear_colour: function(handle, red, green, blue, alpha) {
    PyramidGL.contexts[handle].gl.clearColor(red, green, blue, alpha);
  },

  pyramid_webgl_clear: function(handle, mask) {
    PyramidGL.contexts[handle].gl.clear(mask);
  },

  pyramid_webgl_enable_depth_test: function(handle) {
    var gl = PyramidGL.contexts[handle].gl;
    gl.enable(gl.DEPTH_TEST);
  },

  pyramid_webgl_viewport: function(handle, x, y, width, height) {
    PyramidGL.contexts[handle].gl.viewport(x, y, width, height);
  },

  pyramid_webgl_triangles: function(handle, matrix, corners, count) {
    var context = PyramidGL.contexts[handle];
    var gl = context.gl;
    gl.uniformMatrix4fv(context.matrix, false, HEAPF32.subarray(matrix >> 2, (matrix >> 2) + 16));
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(corners >> 2, (corners >> 2) + 6 * count), gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, count);
  },
};

autoAddDeps(LibraryPyramidOpenGL, '$PyramidGL');
mergeInto(LibraryManager.library, LibraryPyramidOpenGL);
