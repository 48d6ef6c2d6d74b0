// The page's side of the show: loads the module, shows its console lines,
// presents its picture through WebGL and plays its music through Web Audio.
// The show's clock is the audio clock: the picture follows what is heard.
'use strict';

const STEP_MS = 20;  // the frame loop's step: every picture is that of a step
const screenCanvas = document.getElementById('screen');
const consoleText = document.getElementById('console');
const startPrompt = document.getElementById('start');

// What a test may read: the console lines, the phase, and with ?hash=N,M,...
// the SHA-256 of the software-drawn frame at those steps.
const state = {
  phase: 'loading', lines: [], hashes: {}, soundHash: null, soundFrames: 0,
  audio: null, steps: 0, drawnFrames: 0, error: null,
};
window.cathodeShow = state;
const params = new URLSearchParams(location.search);
const hashSteps = new Set((params.get('hash') || '').split(',').filter(Boolean).map(Number));

let wasm = null;  // the module's exports
let memory = null;
let pendingText = '';

function bytesAt(pointer, length) { return new Uint8Array(memory.buffer, pointer, length); }

function showLine(line) {
  state.lines.push(line);
  consoleText.textContent += line + '\n';
  console.log(line);
}

// The little of the system interface the module uses: standard output.
const system = {
  fd_write(fd, iovs, count, written) {
    const view = new DataView(memory.buffer);
    let total = 0;
    for (let i = 0; i < count; i++) {
      const pointer = view.getUint32(iovs + 8 * i, true);
      const length = view.getUint32(iovs + 8 * i + 4, true);
      pendingText += new TextDecoder().decode(bytesAt(pointer, length));
      total += length;
    }
    view.setUint32(written, total, true);
    // Lines end in CR LF, as on a terminal.
    let end;
    while ((end = pendingText.indexOf('\n')) >= 0) {
      showLine(pendingText.slice(0, end).replace(/\r$/, ''));
      pendingText = pendingText.slice(end + 1);
    }
    return 0;
  },
  fd_close() { return 0; },
  fd_seek() { return 70; },  // ESPIPE: standard output is a stream
  // The C library's start-up asks for the folders it may open: none.
  fd_prestat_get() { return 8; },  // EBADF: no more of them
  environ_sizes_get(count, size) { return noStrings(count, size); },
  args_sizes_get(count, size) { return noStrings(count, size); },
  environ_get() { return 0; },
  args_get() { return 0; },
  proc_exit(code) { throw new Error('the module exited with status ' + code); },
};
function noStrings(count, size) {
  const view = new DataView(memory.buffer);
  view.setUint32(count, 0, true);
  view.setUint32(size, 0, true);
  return 0;
}
// Whatever else a C library of another version imports is refused (ENOSYS).
const systemImports = new Proxy(system, { get: (calls, name) => calls[name] || (() => 52) });

// ---------------------------------------------------------------------------
// The picture: one textured quad, as on the GPU path of the native program.
const VERTEX_SHADER = `
attribute vec2 position;
attribute vec2 texCoord;
uniform vec2 area;
varying vec2 uv;
void main() {
  // The orthographic space of the area, y down.
  gl_Position = vec4(2.0 * position.x / area.x - 1.0, 1.0 - 2.0 * position.y / area.y, 0.0, 1.0);
  uv = texCoord;
}`;
const FRAGMENT_SHADER = `
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 uv;
void main() { gl_FragColor = texture2D(picture, uv); }`;
const TEXTURE_SIZE = 512;

const gl = screenCanvas.getContext('webgl', { alpha: false, antialias: false, depth: false });
let layout = null;  // viewport, area, corners, texture coordinates
let quadBuffer = null;
let areaUniform = null;

function compile(type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
  return shader;
}

function setUpPicture() {
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl.VERTEX_SHADER, VERTEX_SHADER));
  gl.attachShader(program, compile(gl.FRAGMENT_SHADER, FRAGMENT_SHADER));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  gl.useProgram(program);
  areaUniform = gl.getUniformLocation(program, 'area');
  quadBuffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, quadBuffer);
  const position = gl.getAttribLocation(program, 'position');
  const texCoord = gl.getAttribLocation(program, 'texCoord');
  gl.enableVertexAttribArray(position);
  gl.enableVertexAttribArray(texCoord);
  gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 0, 0);
  gl.vertexAttribPointer(texCoord, 2, gl.FLOAT, false, 0, 8 * 4);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  // Dark blue around the picture and behind transparent texels.
  gl.clearColor(0.0, 0.0, 0.3, 1.0);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  gl.enable(gl.BLEND);
}

// The canvas in device pixels, the size the show lays its picture out for.
function canvasSize() {
  const ratio = window.devicePixelRatio || 1;
  return [Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio)];
}

function takeLayout(pointer) {
  const words = new Int32Array(memory.buffer, pointer, 6);
  const floats = new Float32Array(memory.buffer, pointer + 24, 16);
  layout = { viewport: Array.from(words.subarray(0, 4)), area: Array.from(words.subarray(4, 6)) };
  state.layout = layout;
  gl.bindBuffer(gl.ARRAY_BUFFER, quadBuffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(floats), gl.STATIC_DRAW);
}

function present() {
  const [w, h] = canvasSize();
  if (screenCanvas.width !== w || screenCanvas.height !== h) {
    screenCanvas.width = w;
    screenCanvas.height = h;
    takeLayout(wasm.web_relayout(w, h));
  }
  gl.viewport(0, 0, w, h);
  gl.clear(gl.COLOR_BUFFER_BIT);
  const [x, y, vw, vh] = layout.viewport;
  gl.viewport(x, y, vw, vh);
  gl.uniform2f(areaUniform, layout.area[0], layout.area[1]);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, TEXTURE_SIZE, TEXTURE_SIZE, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                bytesAt(wasm.web_texture(), TEXTURE_SIZE * TEXTURE_SIZE * 4));
  // Corners 0, 1, 2 and 2, 3, 0, as the native quad's indices.
  gl.drawArrays(gl.TRIANGLE_FAN, 0, 4);
  state.drawnFrames++;
}

// ---------------------------------------------------------------------------
// The sound: the music as the audio callback hands it over, in one buffer.
let music = null;  // AudioBuffer
let audio = null;  // AudioContext
let clockZero = 0; // audio time of show time 0, or performance time without sound

async function takeMusic() {
  const pieces = [];
  let frames = 0;
  for (let n; (n = wasm.web_next_sound()) > 0;) {
    pieces.push(new Int16Array(memory.buffer, wasm.web_sound_piece(), 2 * n).slice());
    frames += n;
  }
  state.soundFrames = frames;
  if (hashSteps.size > 0) {
    const all = new Int16Array(2 * frames);
    let at = 0;
    for (const p of pieces) { all.set(p, at); at += p.length; }
    state.soundHash = await sha256(all);
  }
  if (frames === 0 || typeof AudioBuffer === 'undefined') return;
  music = new AudioBuffer({ length: frames, numberOfChannels: 2, sampleRate: 44100 });
  const left = music.getChannelData(0);
  const right = music.getChannelData(1);
  let at = 0;
  for (const p of pieces) {
    for (let i = 0; i < p.length; i += 2, at++) {
      left[at] = p[i] / 32768;
      right[at] = p[i + 1] / 32768;
    }
  }
}

// Starts the music so that its first sample is heard the lead after show
// time 0; false where the page has no sound.
function startMusic() {
  const lead = wasm.web_music_lead_ms() / 1000;
  if (!music || typeof AudioContext === 'undefined') return false;
  try {
    audio = new AudioContext({ latencyHint: 'interactive', sampleRate: 44100 });
  } catch (e) {
    audio = new AudioContext({ latencyHint: 'interactive' });
  }
  audio.resume();
  const source = audio.createBufferSource();
  source.buffer = music;
  source.connect(audio.destination);
  // A short margin, so that the start lies ahead of the time being rendered.
  clockZero = audio.currentTime + 0.05;
  source.start(clockZero + lead);
  state.audio = { sampleRate: audio.sampleRate, startedAt: clockZero + lead };
  return true;
}

let lastShowMs = 0;
// Show time now: the audio time being heard, less the clock's zero. Without
// a running audio clock the page's own clock carries on from where it was.
function showMs() {
  let ms;
  if (audio && audio.state === 'running') {
    let heard;
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    } else {
      heard = audio.currentTime - (audio.outputLatency || audio.baseLatency || 0);
    }
    ms = (heard - clockZero) * 1000;
    fallbackZero = performance.now() - ms;
  } else {
    ms = performance.now() - fallbackZero;
  }
  lastShowMs = Math.max(lastShowMs, ms);
  return lastShowMs;
}
let fallbackZero = 0;

// ---------------------------------------------------------------------------
function sha256(array) {
  return crypto.subtle.digest('SHA-256', array).then(
    (d) => Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, '0')).join(''));
}

let nextStepMs = STEP_MS;
let showOver = false;

// Draws every step that is due, in order, so that each picture is the one
// of its step whatever the screen's refresh rate; shows the last one.
function frame() {
  if (state.phase !== 'running') return;
  const now = showMs();
  let drew = false;
  while (!showOver && nextStepMs <= now) {
    wasm.web_frame(nextStepMs, STEP_MS);
    drew = true;
    state.steps++;
    if (hashSteps.has(state.steps)) {
      const step = state.steps;
      sha256(bytesAt(wasm.web_frame_buffer(), wasm.web_frame_bytes()).slice())
        .then((h) => { state.hashes[step] = h; });
    }
    if (wasm.web_show_over(nextStepMs)) showOver = true;
    nextStepMs += STEP_MS;
  }
  if (drew) present();
  if (showOver) { endShow(); return; }
  if (state.audio && audio) state.audio.time = audio.currentTime;
  requestAnimationFrame(frame);
}

function endShow() {
  if (state.phase !== 'running') return;
  state.phase = 'ended';
  document.body.classList.remove('running');
  wasm.web_end();
  gl.viewport(0, 0, screenCanvas.width, screenCanvas.height);
  gl.clearColor(0.0, 0.0, 0.0, 1.0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  consoleText.hidden = false;
  if (audio) audio.close();
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
}

function begin() {
  if (state.phase !== 'ready') return;
  startPrompt.hidden = true;
  wasm.web_about_to_start();
  if (!startMusic()) fallbackZero = performance.now();
  state.phase = 'running';
  wasm.web_begin();
  consoleText.hidden = true;
  document.body.classList.add('running');
  requestAnimationFrame(frame);
}

window.addEventListener('keydown', (event) => {
  if (event.key === 'f' || event.key === 'F') toggleFullScreen();
  if (event.key === 'Escape') endShow();
  else begin();
});
window.addEventListener('pointerdown', begin);
window.addEventListener('resize', () => { if (wasm && state.phase === 'running') present(); });

async function load() {
  if (!gl) throw new Error('this browser offers no WebGL');
  const { instance } = await WebAssembly.instantiate(
    await (await fetch('cathode-requiem.wasm')).arrayBuffer(), { wasi_snapshot_preview1: systemImports });
  wasm = instance.exports;
  memory = wasm.memory;
  const [w, h] = canvasSize();
  screenCanvas.width = w;
  screenCanvas.height = h;
  const opened = wasm.web_open(w, h);
  setUpPicture();
  takeLayout(opened);
  present();  // the texture's opaque black in place of the picture
  // Let the page show the lines so far before the precalculation.
  await new Promise((resolve) => setTimeout(resolve, 0));
  wasm.web_prepare();
  await takeMusic();
  state.phase = 'ready';
  startPrompt.hidden = false;
}

load().catch((error) => {
  state.phase = 'failed';
  state.error = String(error);
  showLine('cathode-requiem: ' + error);
});
