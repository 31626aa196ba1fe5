// Where the browser page's main thread spends a frame of steady play: a measuring harness,
// not a test. Headless Chromium plays the page as the browser tests do (a phone screen,
// touch, the scripted start and hold-fire), then under each CPU throttling rate records a
// trace and reads the main thread's CPU time (the tasks' thread durations, so another
// process's load on the machine is not counted) and wall time per frame, split into the
// animation frame (the game's step and drawing), the audio callbacks and the rest.
//   node --experimental-websocket web/frame_profile.mjs SITE_DIR [SITE_DIR...] [options]
//     --rates 1,4,6         CPU throttling rates (default 1,4,6)
//     --screens 360x640@2,412x915@2.625   phone screens, CSS pixels at a density
//     --seconds S           seconds recorded per case (4)
//     --rounds N            runs of every case; several sites alternate within a round (1)
//     --query 'msaa=0&...'  more page parameters
//     --hold                the browser tests' scripted start and hold-fire, in place of the
//                           game's bot playing level after level
//     --profile N           also a sampled CPU profile at 1x: the N functions with most self time
//     --gl-calls            also counts the WebGL calls a frame makes, by name
//     --software-compositing   the browser tests' Chromium (its compositor on the CPU)
//     --json FILE           writes every figure
//     --shots DIR           a screenshot of each case at its end
//     --lean-trace          traces only the tasks and frames (no lifecycle, GC or GPU events)
//     --floor               also measures a bare page: a WebGL 2 canvas of the game's size,
//                           cleared each frame (?calls=N adds N trivial WebGL calls), the least
//                           any page drawing a canvas costs the browser's main thread here
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Cdp, chromiumPath } from './cdp.mjs';
import { serve } from './serve.mjs';

const argv = process.argv.slice(2);

// The bare page --floor measures: the game's canvas size and context, the page stubs the
// harness waits for, and nothing else.
function floorSite() {
  const dir = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'ringshot-floor-')), 'floor');
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html>
<html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no, viewport-fit=cover">
<style>
  html, body { margin: 0; height: 100%; overflow: hidden; background: #5c8cfa; }
  body { display: flex; align-items: center; justify-content: center; height: 100dvh; }
  #canvas { display: block; flex: none; width: min(100vw, 100dvh * 9 / 16); height: min(100dvh, 100vw * 16 / 9); }
</style></head><body><canvas id="canvas"></canvas>
<script>
const calls = Number(new URLSearchParams(location.search).get('calls') || 0);
window.ringshot = { firstFrameMs: 1, audioContexts: [] };
window.Module = { ccall: () => '{"gameState":"INGAME"}' };
const c = document.getElementById('canvas');
const box = c.getBoundingClientRect();
const s = Math.min(devicePixelRatio, 2);
c.width = Math.round(box.width * s); c.height = Math.round(box.height * s);
const gl = c.getContext('webgl2', { antialias: false, alpha: false, depth: true, stencil: false });
const shader = (type, src) => { const x = gl.createShader(type); gl.shaderSource(x, src); gl.compileShader(x); return x; };
const prog = gl.createProgram();
gl.attachShader(prog, shader(gl.VERTEX_SHADER, '#version 300 es\\nin vec2 p; uniform vec2 o; void main() { gl_Position = vec4(p * 0.05 + o, 0.0, 1.0); }'));
gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, '#version 300 es\\nprecision mediump float; uniform vec4 col; out vec4 f; void main() { f = col; }'));
gl.linkProgram(prog); gl.useProgram(prog);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
const uo = gl.getUniformLocation(prog, 'o'), uc = gl.getUniformLocation(prog, 'col');
let t = 0;
function frame() {
  t++;
  gl.viewport(0, 0, c.width, c.height);
  gl.clearColor(0.36, 0.55, 0.98, 1); gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  for (let i = 0; i < calls / 3; i++) {
    gl.uniform2f(uo, Math.sin(t * 0.01 + i) * 0.8, Math.cos(t * 0.013 + i) * 0.8);
    gl.uniform4f(uc, (i % 7) / 7, 0.5, 0.5, 1);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>
`);
  return dir;
}
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const flag = (name) => argv.includes(name);
const sites = [];
for (let i = 0; i < argv.length; i++) {
  if (argv[i].startsWith('--')) {
    if (!['--gl-calls', '--software-compositing', '--hold', '--floor', '--lean-trace'].includes(argv[i])) i++;
  } else {
    sites.push(argv[i]);
  }
}
if (flag('--floor')) sites.push(floorSite());
if (sites.length === 0) {
  console.error('usage: frame_profile.mjs SITE_DIR [SITE_DIR...] [--rates 1,4,6] [--screens ...] ' +
    '[--seconds S] [--rounds N] [--query Q] [--profile N] [--gl-calls] [--json FILE]');
  process.exit(2);
}
const rates = option('--rates', '1,4,6').split(',').map(Number);
const screens = option('--screens', '360x640@2,412x915@2.625').split(',').map((s) => {
  const m = /^(\d+)x(\d+)@([\d.]+)$/.exec(s);
  if (!m) throw new Error('bad screen ' + s);
  return { width: +m[1], height: +m[2], deviceScaleFactor: +m[3], mobile: true };
});
const seconds = Number(option('--seconds', '4'));
const rounds = Number(option('--rounds', '1'));
const query = option('--query', '');
const profileTop = Number(option('--profile', '0'));
const countGl = flag('--gl-calls');
const hold = flag('--hold');
const softwareCompositing = flag('--software-compositing');
const jsonFile = option('--json', '');
const shotDir = option('--shots', '');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const HOLD = '5.5 down 180 230\n5.6 up\n5.8 down 180 230\n';
const gameState = "JSON.parse(Module.ccall('ringshot_report', 'string', [], [])).gameState";


async function launch(profile) {
  // GPU compositing, as on a phone: with the browser tests' software compositing every frame
  // would wait for its pixels to be read back to the CPU.
  const gl = softwareCompositing ? ['--use-gl=swiftshader'] : ['--use-angle=swiftshader', '--ignore-gpu-blocklist'];
  const args = ['--headless=new', ...gl, '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required', '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--no-first-run',
    '--no-default-browser-check', '--mute-audio', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const proc = spawn(chromiumPath(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const portFile = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 300 && !fs.existsSync(portFile); i++) await sleep(50);
  if (!fs.existsSync(portFile)) throw new Error('chromium did not start: ' + stderr.slice(-500));
  const port = fs.readFileSync(portFile, 'utf8').split('\n')[0];
  let page = null;
  for (let i = 0; i < 100 && !page; i++) {
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    page = list.find((t) => t.type === 'page');
    if (!page) await sleep(50);
  }
  // Traces and profiles of a throttled page take long to hand over.
  return { proc, cdp: await Cdp.connect(page.webSocketDebuggerUrl, 60000) };
}

// Counts the page's animation frames, and (with --gl-calls) its WebGL calls by name.
const PAGE_COUNTERS = `(() => {
  const t = window.__frames = { n: 0 };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => raf((ts) => { t.n++; f(ts); });
  // IndexedDB requests (the saves' copies) by kind.
  const idb = window.__idb = {};
  const countIdb = (proto, names) => { for (const name of names) {
    const f = proto[name];
    if (typeof f === 'function') proto[name] = function (...a) { idb[name] = (idb[name] || 0) + 1; return f.apply(this, a); };
  } };
  if (window.IDBObjectStore) countIdb(IDBObjectStore.prototype, ['put', 'get', 'delete', 'openCursor', 'openKeyCursor', 'getAll', 'getAllKeys']);
  if (window.IDBIndex) countIdb(IDBIndex.prototype, ['openCursor', 'openKeyCursor', 'get']);
  if (window.IDBCursor) countIdb(IDBCursor.prototype, ['continue']);
  if (window.IDBDatabase) countIdb(IDBDatabase.prototype, ['transaction']);
  if (${countGl}) {
    const calls = window.__glCalls = {};
    const proto = WebGL2RenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof d.value !== 'function' || name === 'constructor') continue;
      const f = d.value;
      proto[name] = function (...a) { calls[name] = (calls[name] || 0) + 1; return f.apply(this, a); };
    }
  }
})();`;

// --lean-trace records only what the frame and task totals need: tracing itself costs the
// main thread a little at every traced event.
const CATEGORIES = flag('--lean-trace') ? ['toplevel', 'devtools.timeline', '__metadata']
  : ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'blink', 'gpu', '__metadata'];

// CPU ms used so far by the browser's GPU process, all its threads (software GL draws there:
// the fill cost of a frame).
function gpuProcessMs(browserPid) {
  const parent = new Map();
  const gpu = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'latin1');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(f[1]));
      const cmd = fs.readFileSync(`/proc/${name}/cmdline`, 'latin1');
      if (cmd.includes('--type=gpu-process')) gpu.push([Number(name), (Number(f[11]) + Number(f[12])) * 10]);
    } catch { /* gone */ }
  }
  // Below this browser at any depth (a wrapper script may stand between).
  const below = (pid) => {
    for (let p = parent.get(pid), i = 0; p && i < 10; p = parent.get(p), i++) if (p === browserPid) return true;
    return false;
  };
  return gpu.filter(([pid]) => below(pid)).reduce((sum, [, ms]) => sum + ms, 0);
}

async function record(cdp, ms, browserPid) {
  const events = [];
  let done;
  const finished = new Promise((r) => { done = r; });
  cdp.on((method, params) => {
    if (method === 'Tracing.dataCollected') events.push(...params.value);
    if (method === 'Tracing.tracingComplete') done();
  });
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES },
    transferMode: 'ReportEvents' });
  const f0 = await cdp.evaluate('window.__frames.n');
  const g0 = gpuProcessMs(browserPid);
  const t0 = Date.now();
  await sleep(ms);
  const f1 = await cdp.evaluate('window.__frames.n');
  const wall = Date.now() - t0;
  const gpu = gpuProcessMs(browserPid) - g0;
  await cdp.send('Tracing.end');
  await finished;
  return { events, frames: f1 - f0, wall, gpu };
}

// The page's main thread: the renderer thread that ran the most animation frames.
function analyse(trace) {
  const names = new Map();
  for (const e of trace.events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const byThread = new Map();
  for (const e of trace.events) {
    const key = `${e.pid}:${e.tid}`;
    if (names.get(key) !== 'CrRendererMain') continue;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(e);
  }
  let main = null;
  let most = -1;
  for (const [key, list] of byThread) {
    const n = list.filter((e) => e.name === 'FireAnimationFrame').length;
    if (n > most) { most = n; main = list; }
  }
  if (!main) return null;
  const complete = main.filter((e) => e.ph === 'X' && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // Top-level tasks, and what each holds.
  const tasks = [];
  let open = null;
  for (const e of complete) {
    if (open && e.ts < open.ts + open.dur) {
      open.inner.push(e);
      continue;
    }
    if (e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask') {
      open = { ...e, inner: [] };
      tasks.push(open);
    } else {
      open = null;
    }
  }
  const first = tasks.length ? tasks[0].ts : 0;
  const last = tasks.length ? tasks[tasks.length - 1].ts + tasks[tasks.length - 1].dur : 0;
  const sum = { frame: [0, 0], audio: [0, 0], other: [0, 0] };
  const inner = {};
  const others = {};
  let frames = 0;
  for (const t of tasks) {
    const isFrame = t.inner.some((e) => e.name === 'FireAnimationFrame');
    const isAudio = t.inner.some((e) => e.name === 'EventDispatch' && e.args && e.args.data &&
      e.args.data.type === 'audioprocess');
    frames += t.inner.filter((e) => e.name === 'FireAnimationFrame').length;
    const kind = isFrame ? 'frame' : isAudio ? 'audio' : 'other';
    if (kind === 'other') {
      const what = (t.inner.find((e) => e.name !== 'ThreadControllerImpl::RunTask') || { name: t.args && t.args.src_func || '?' });
      const key = what.name + (what.args && what.args.data && what.args.data.type ? ':' + what.args.data.type : '');
      others[key] = others[key] || [0, 0];
      others[key][0] += (t.tdur || 0) / 1000;
      others[key][1]++;
    }
    sum[kind][0] += (t.tdur || 0) / 1000;
    sum[kind][1] += t.dur / 1000;
    for (const e of t.inner) {
      if (!/GC|Wait|Flush|Commit|Paint|Layout|Swap|Finish/i.test(e.name)) continue;
      inner[e.name] = inner[e.name] || [0, 0, 0];
      inner[e.name][0] += (e.tdur || 0) / 1000;
      inner[e.name][1] += e.dur / 1000;
      inner[e.name][2]++;
    }
  }
  return { frames, spanMs: (last - first) / 1000, sum, inner, others };
}

// Self time per function in a sampled CPU profile, and per kind of code.
function selfTimes(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const kinds = {};
  const total = profile.timeDeltas.reduce((a, b) => a + b, 0);
  for (let i = 0; i < profile.samples.length; i++) {
    const n = byId.get(profile.samples[i]);
    const dt = (profile.timeDeltas[i + 1] !== undefined ? profile.timeDeltas[i + 1] : 0) / 1000;
    const f = n.callFrame;
    const url = f.url || '';
    const kind = /\.wasm/.test(url) || f.functionName.startsWith('$') ? 'wasm'
      : /ringshot\.[0-9a-f]*\.?js/.test(url) ? 'page JS (emscripten glue)'
        : url ? 'other JS' : f.functionName.startsWith('(') ? f.functionName : 'browser built-ins (WebGL, DOM)';
    kinds[kind] = (kinds[kind] || 0) + dt;
    const key = `${f.functionName || '(anonymous)'} ${url ? path.basename(url) + ':' + f.lineNumber : ''}`;
    self.set(key, (self.get(key) || 0) + dt);
  }
  // Time with the function anywhere on the stack.
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const inclusive = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    const dt = (profile.timeDeltas[i + 1] !== undefined ? profile.timeDeltas[i + 1] : 0) / 1000;
    const seen = new Set();
    for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
      const name = byId.get(id).callFrame.functionName;
      if (!name || seen.has(name)) continue;
      seen.add(name);
      inclusive.set(name, (inclusive.get(name) || 0) + dt);
    }
  }
  return { total: total / 1000, kinds, self: [...self].sort((a, b) => b[1] - a[1]),
    inclusive: [...inclusive].sort((a, b) => b[1] - a[1]) };
}

async function oneCase(site, screen, rate) {
  const server = await serve(site, { port: 0 });
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ringshot-profile-'));
  const browser = await launch(profileDir);
  const { cdp } = browser;
  try {
    await cdp.send('Runtime.enable');
    await cdp.send('Page.enable');
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Emulation.setDeviceMetricsOverride', screen);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: PAGE_COUNTERS });
    const play = hold ? `input=${encodeURIComponent(HOLD)}` : 'bot';
    const url = `${server.url}?host=none&ads=none&seed=1&no-offline${query ? '&' + query : ''}&${play}`;
    await cdp.send('Page.navigate', { url });
    if (!await cdp.waitFor('window.ringshot && window.ringshot.firstFrameMs !== null', 60000)) {
      throw new Error('no first frame');
    }
    if (!await cdp.waitFor(`${gameState} === 'INGAME'`, 30000)) throw new Error('no play');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await sleep(1500);
    const saves0 = JSON.parse(await cdp.evaluate("JSON.stringify([window.ringshot.syncs || 0, window.__idb])"));
    const trace = await record(cdp, seconds * 1000, browser.proc.pid);
    const saves1 = JSON.parse(await cdp.evaluate("JSON.stringify([window.ringshot.syncs || 0, window.__idb])"));
    const a = analyse(trace);
    const out = { site, screen: `${screen.width}x${screen.height}@${screen.deviceScaleFactor}`, rate,
      fps: trace.frames / (trace.wall / 1000), frames: trace.frames,
      gpuMsPerFrame: trace.gpu / Math.max(1, trace.frames),
      savesPerSecond: (saves1[0] - saves0[0]) / (trace.wall / 1000),
      idbPerSecond: Object.fromEntries(Object.entries(saves1[1]).map(([k, v]) => [k, (v - (saves0[1][k] || 0)) / (trace.wall / 1000)])
        .filter(([, v]) => v > 0)) };
    if (a) {
      const per = (ms) => ms / Math.max(1, a.frames);
      out.cpu = per(a.sum.frame[0] + a.sum.audio[0] + a.sum.other[0]);
      out.wall = per(a.sum.frame[1] + a.sum.audio[1] + a.sum.other[1]);
      out.frameCpu = per(a.sum.frame[0]);
      out.frameWall = per(a.sum.frame[1]);
      out.audioCpu = per(a.sum.audio[0]);
      out.otherCpu = per(a.sum.other[0]);
      // The ScriptProcessor's callbacks (SDL's Web Audio output) are tasks of their own, about
      // 43 a second whatever the frame rate.
      const callbacks = (a.others['v8.callFunction'] || [0])[0];
      const seconds = trace.wall / 1000;
      out.audioMsPerSecond = (callbacks + a.sum.audio[0]) / seconds;
      out.otherMsPerSecond = (a.sum.other[0] - callbacks) / seconds;
      // Per frame at 60 frames a second: the frame's own work, and the rest spread over 60.
      out.at60 = out.frameCpu + (out.audioMsPerSecond + out.otherMsPerSecond) / 60;
      out.inner = Object.fromEntries(Object.entries(a.inner).map(([k, v]) => [k, [per(v[0]), per(v[1]), v[2]]]));
      out.othersList = Object.entries(a.others).map(([k, v]) => [k, per(v[0]), v[1]]).sort((x, y) => y[1] - x[1]);
      out.state = await cdp.evaluate(gameState);
      out.audio = await cdp.evaluate("ringshot.audioContexts.map((c) => c.state).join(',')");
    }
    if (shotDir) {
      const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
      fs.mkdirSync(shotDir, { recursive: true });
      const name = `${path.basename(path.resolve(site))}-${out.screen}-${rate}x${query ? '-' + query.replace(/[^a-z0-9=.]+/gi, '_') : ''}.png`;
      fs.writeFileSync(path.join(shotDir, name), Buffer.from(data, 'base64'));
    }
    if (countGl) {
      const c0 = await cdp.evaluate('JSON.stringify(window.__glCalls)');
      const n0 = await cdp.evaluate('window.__frames.n');
      await sleep(2000);
      const c1 = JSON.parse(await cdp.evaluate('JSON.stringify(window.__glCalls)'));
      const n = (await cdp.evaluate('window.__frames.n')) - n0;
      const before = JSON.parse(c0);
      out.glCalls = Object.fromEntries(Object.entries(c1).map(([k, v]) => [k, (v - (before[k] || 0)) / n])
        .filter(([, v]) => v > 0).sort((x, y) => y[1] - x[1]));
    }
    if (profileTop > 0) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 50 });
      const n0 = await cdp.evaluate('window.__frames.n');
      await cdp.send('Profiler.start');
      await sleep(seconds * 1000);
      const { profile } = await cdp.send('Profiler.stop');
      const n = (await cdp.evaluate('window.__frames.n')) - n0;
      const s = selfTimes(profile);
      out.profile = { frames: n, kinds: Object.fromEntries(Object.entries(s.kinds).map(([k, v]) => [k, v / n])),
        top: s.self.slice(0, profileTop).map(([k, v]) => [k, v / n]),
        inclusive: s.inclusive.filter(([k]) => !/^\(/.test(k)).slice(0, profileTop).map(([k, v]) => [k, v / n]) };
    }
    return out;
  } finally {
    cdp.close();
    browser.proc.kill('SIGKILL');
    server.server.closeAllConnections();
    server.server.close();
    await sleep(300);
    try {
      fs.rmSync(profileDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch { /* the browser's last writes; a temporary folder */ }
  }
}

const f1 = (x) => (x === undefined ? '-' : x.toFixed(1));
const f2 = (x) => (x === undefined ? '-' : x.toFixed(2));
const results = [];
for (let round = 0; round < rounds; round++) {
  for (const screen of screens) {
    for (const rate of rates) {
      for (const site of sites) {
        let r;
        try {
          r = await oneCase(site, screen, rate);
        } catch (e) {
          console.log(`${site} ${screen.width}x${screen.height} ${rate}x: ${e.message}`);
          continue;
        }
        results.push(r);
        console.log(`${path.basename(path.resolve(site))} ${r.screen} CPU ${rate}x: ${f1(r.fps)} frames/s; ` +
          `main thread ${f2(r.cpu)} ms CPU (${f1(r.wall)} ms wall) a frame: animation frame ` +
          `${f2(r.frameCpu)} ms CPU (${f1(r.frameWall)} wall), audio ${f2(r.audioCpu)}, other ${f2(r.otherCpu)}` +
          ` [${r.state}, audio ${r.audio}]; audio callbacks ${f1(r.audioMsPerSecond)} ms CPU a second, ` +
          `other tasks ${f1(r.otherMsPerSecond)} ms a second; at 60 frames/s ${f2(r.at60)} ms a frame; ` +
          `GPU process ${f1(r.gpuMsPerFrame)} ms CPU a frame`);
        console.log(`    saves copied to IndexedDB: ${f1(r.savesPerSecond)} a second; IndexedDB calls a second: ` +
          (Object.entries(r.idbPerSecond).map(([k, v]) => `${k} ${f1(v)}`).join(', ') || 'none'));
        if (r.othersList) console.log('    other tasks: ' + r.othersList.slice(0, 6).map(([k, v, n]) => `${k} ${f2(v)} (${n})`).join(', '));
        if (r.inner) {
          const big = Object.entries(r.inner).filter(([, v]) => v[1] > 0.2).sort((x, y) => y[1][1] - x[1][1]);
          if (big.length) console.log('    inside: ' + big.map(([k, v]) => `${k} ${f2(v[0])} CPU/${f2(v[1])} wall`).join(', '));
        }
        if (r.glCalls) {
          const total = Object.values(r.glCalls).reduce((x, y) => x + y, 0);
          console.log(`    WebGL calls a frame: ${f1(total)}: ` +
            Object.entries(r.glCalls).map(([k, v]) => `${k} ${f1(v)}`).join(', '));
        }
        if (r.profile) {
          console.log('    profile, ms a frame by kind: ' + Object.entries(r.profile.kinds)
            .sort((x, y) => y[1] - x[1]).map(([k, v]) => `${k} ${f2(v)}`).join(', '));
          console.log('    self time, ms a frame:');
          for (const [k, v] of r.profile.top) console.log(`      ${f2(v)}  ${k}`);
          console.log('    with what it calls, ms a frame:');
          for (const [k, v] of r.profile.inclusive) console.log(`      ${f2(v)}  ${k}`);
        }
      }
    }
  }
}
// Medians over the rounds.
if (rounds > 1) {
  const median = (xs) => { const v = xs.filter((x) => x !== undefined).sort((a, b) => a - b);
    return v.length ? (v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2) : undefined; };
  console.log('medians of ' + rounds + ' rounds: frames/s; main thread CPU ms a frame; the animation frame\'s CPU ms; ' +
    'audio CPU ms a second; ms a frame at 60 frames/s; GPU process CPU ms a frame');
  const keys = [...new Set(results.map((r) => `${r.site}|${r.screen}|${r.rate}`))];
  for (const k of keys) {
    const rs = results.filter((r) => `${r.site}|${r.screen}|${r.rate}` === k);
    const m = (f) => median(rs.map(f));
    const [site, screen, rate] = k.split('|');
    console.log(`  ${path.basename(path.resolve(site))} ${screen} ${rate}x: ${f1(m((r) => r.fps))} | ${f2(m((r) => r.cpu))} | ` +
      `${f2(m((r) => r.frameCpu))} | ${f1(m((r) => r.audioMsPerSecond))} | ${f2(m((r) => r.at60))} | ` +
      `${f1(m((r) => r.gpuMsPerFrame))}`);
  }
}
if (jsonFile) fs.writeFileSync(jsonFile, JSON.stringify(results, null, 1));
