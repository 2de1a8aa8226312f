// The floor the web page is measured against (bench/web.sh): the same form
// and frame, WebGL written by hand, no program.
'use strict';
const canvas = document.querySelector('canvas');
canvas.width = Math.round(558 * devicePixelRatio);
canvas.height = Math.round(466 * devicePixelRatio);
const form = document.getElementById('form');
const gl = canvas.getContext('webgl', {alpha: false, depth: true, stencil: false, antialias: false});
const program = gl.createProgram();
for (const [type, source] of [
    [gl.VERTEX_SHADER, 'attribute vec3 p,c;uniform mat4 m;varying vec3 v;void main(){gl_Position=m*vec4(p,1);v=c;}'],
    [gl.FRAGMENT_SHADER, 'precision mediump float;varying vec3 v;void main(){gl_FragColor=vec4(v,1);}']]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    gl.attachShader(program, shader);
}
gl.bindAttribLocation(program, 0, 'p');
gl.bindAttribLocation(program, 1, 'c');
gl.linkProgram(program);
gl.useProgram(program);
const matrix = gl.getUniformLocation(program, 'm');

// The five faces: corners x, y, z and the face's colour, the quad as two
// triangles.
const A = [0, 1, 0], RF = [1, -1, 1], LF = [-1, -1, 1], LB = [-1, -1, -1], RB = [1, -1, -1];
const faces = [
    [[0.52, 0.44, 1], [RB, RF, A]], [[1, 0.84, 0], [RF, LF, A]], [[0.94, 0.5, 0.5], [LF, LB, A]],
    [[0, 1, 0], [LB, RB, A]], [[1, 0.51, 0.28], [RF, LF, LB, RF, LB, RB]]];
const corners = new Float32Array(faces.flatMap(([colour, points]) => points.flatMap(p => [...p, ...colour])));
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, corners, gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.enableVertexAttribArray(1);
gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);

// Column by column: a x b.
function times(a, b) {
    const product = new Float32Array(16);
    for (let row = 0; row < 4; ++row)
        for (let column = 0; column < 4; ++column)
            for (let k = 0; k < 4; ++k)
                product[4 * column + row] += a[4 * k + row] * b[4 * column + k];
    return product;
}

let angle = 0, axisX = 0, axisY = 0;
function frame() {
    gl.clearColor(0.6, 0.98, 0.6, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.enable(gl.DEPTH_TEST);
    const f = 1 / Math.tan(Math.PI / 8), aspect = form.clientWidth / form.clientHeight;
    const projection = [f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, -100.1 / 99.9, -1, 0, 0, -20 / 99.9, 0];
    const length = Math.hypot(axisX, axisY);
    let model = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -6, 1];
    if (length > 1e-4) {
        const x = axisX / length, y = axisY / length, r = angle * Math.PI / 180;
        const c = Math.cos(r), s = Math.sin(r), d = 1 - c;
        model = times(model, [d * x * x + c, d * x * y, -y * s, 0, d * x * y, d * y * y + c, x * s, 0,
            y * s, -x * s, c, 0, 0, 0, 0, 1]);
    }
    gl.uniformMatrix4fv(matrix, false, times(projection, model));
    gl.drawArrays(gl.TRIANGLES, 0, 18);
    angle = Math.fround(angle + 5.15);
    axisX = Math.fround(axisX + 5.15);
    axisY = Math.fround(axisY + 20);
}

// A tick every 100 ms from the first press, on the grid the press lays.
const button = document.querySelector('button');
button.focus();
button.addEventListener('click', () => {
    if (button.started) return;
    button.started = true;
    const start = performance.now();
    let slot = 0;
    const tick = () => {
        frame();
        slot = Math.max(slot + 1, Math.floor((performance.now() - start) / 100) + 1);
        setTimeout(tick, start + 100 * slot - performance.now());
    };
    setTimeout(tick, 100);
});
