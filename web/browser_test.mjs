// The browser tests: headless Chromium, driven over its DevTools protocol, opens the page from
// a local server as a phone would (portrait viewport, touch), plays a scripted start and
// hold-fire, takes screenshots at the loading screen and in play, reloads and checks the
// saves survived, answers the simulated ad SDK's consent card with a finger, and plays with no
// storage at all. Then the phone's life: sound from the first tap under the touch autoplay
// policy, a hidden page paused and silent, a second visit from the offline copy, play with no
// network, two tabs on one save, abrupt kills, bad page parameters on the page, a tall
// screen, and the development server's answers to bad requests.
// Prints the bytes the page loaded and its time to the first frame.
// usage: node --experimental-websocket browser_test.mjs SITE_DIR SCREENSHOT_DIR [--measure]
//   --measure also prints the main thread's time per frame under CPU throttling and the
//   visits' bytes and times on an emulated slow line (figures, not checks).
//   RINGSHOT_PARTS=basics,twoTabs,... runs only the parts named (their functions' names).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { Cdp, chromiumPath } from './cdp.mjs';
import { serve } from './serve.mjs';

const [siteDir, shotDir] = process.argv.slice(2);
const MEASURE = process.argv.includes('--measure');
const here = path.dirname(new URL(import.meta.url).pathname);
const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, mobile: true };
const GOAL_BYTES = 2 * 1024 * 1024;
const GOAL_FIRST_FRAME_MS = 3000;
// Start on the loading screen's end, then hold fire: the desktop's game-over script.
const SCRIPT = '5.5 down 180 230\n5.6 up\n5.8 down 180 230\n';

let passed = 0;
let failed = 0;
const checkOne = (...a) => check(...a);
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// What Chromium logs for a WebGL call the context refused.
const GL_ERROR = /GL_INVALID|GL ERROR|WebGL: INVALID|CONTEXT_LOST/;
const TALL_PHONE = { width: 412, height: 915, deviceScaleFactor: 3, mobile: true };
const gameState = "JSON.parse(Module.ccall('ringshot_report', 'string', [], [])).gameState";
const storeInt = (key) => `Module.ccall('ringshot_store_int', 'number', ['string'], ['${key}'])`;
const firstFrame = 'window.ringshot && window.ringshot.firstFrameMs !== null';
const OPEN_ELSEWHERE = '!!document.body && /another tab/.test(document.body.innerText)';
// Adds up the bytes of the files the page puts into IndexedDB.
const COUNT_IDB_BYTES = `(() => {
  window.__idbBytes = 0;
  window.__idbCopies = 0;
  window.__idbListings = 0;
  const list = IDBIndex.prototype.openKeyCursor;
  IDBIndex.prototype.openKeyCursor = function (...a) { window.__idbListings++; return list.apply(this, a); };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (value && value.contents && value.contents.byteLength !== undefined) {
      window.__idbBytes += value.contents.byteLength;
      window.__idbCopies++;
    }
    return put.call(this, value, key);
  };
})();`;
// Page points on the phone's 360 x 640 screen: the consent card's yes button, and the lower
// part of the screen, where a finger fires.
const CONSENT_YES = { x: 180, y: 402 };
const FIRE_AT = { x: 180, y: 410 };
// The settings button at the top left, and the sound switch it shows below it.
const SETTINGS_BUTTON = { x: 39, y: 39 };
const SOUND_BUTTON = { x: 40, y: 96 };

async function touch(cdp, { x, y }) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await sleep(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(120);
}

// One browser on a profile folder; the folder keeps IndexedDB between launches.
// `touchAudio` starts it under a phone's autoplay policy: sound only after a user's gesture.
async function launch(profile, { touchAudio = false } = {}) {
  fs.rmSync(path.join(profile, 'DevToolsActivePort'), { force: true });
  const args = ['--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--no-first-run',
    '--no-default-browser-check', '--mute-audio', 'about:blank'];
  if (touchAudio) args.unshift('--autoplay-policy=document-user-activation-required');
  // Root cannot use Chromium's sandbox.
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
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`,
      { signal: AbortSignal.timeout(5000) })).json();
    page = list.find((t) => t.type === 'page');
    if (!page) await sleep(50);
  }
  const cdp = await Cdp.connect(page.webSocketDebuggerUrl);
  return { proc, cdp, port };
}

// Another tab in the same browser.
async function newTab(browser) {
  const list = await (await fetch(`http://127.0.0.1:${browser.port}/json/new?about:blank`,
    { method: 'PUT', signal: AbortSignal.timeout(5000) })).json();
  return { id: list.id, cdp: await Cdp.connect(list.webSocketDebuggerUrl) };
}

async function activate(browser, id) {
  await fetch(`http://127.0.0.1:${browser.port}/json/activate/${id}`,
    { signal: AbortSignal.timeout(5000) });
}

async function stop(browser, signal = 'SIGTERM') {
  browser.cdp.close();
  const gone = new Promise((res) => browser.proc.once('exit', res));
  browser.proc.kill(signal);
  await gone;
}


// PNG (8-bit RGB or RGBA, not interlaced) to { width, height, rgba }.
function decodePng(buf) {
  let pos = 8;
  let width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

const px = (p, x, y) => {
  const i = (y * p.width + x) * 4;
  return [p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]];
};

async function screenshot(cdp, name) {
  const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
  const buf = Buffer.from(data, 'base64');
  fs.mkdirSync(shotDir, { recursive: true });
  fs.writeFileSync(path.join(shotDir, name + '.png'), buf);
  return decodePng(buf);
}

// The desktop's loading-screen checks, at this picture's scale (the desktop's is 540 wide).
function checkLoadingScreen(p) {
  const s = p.width / 540;
  const at = (x, y) => px(p, Math.round(x * s), Math.round(y * s));
  const blue = [[20, 20], [520, 20], [270, 550], [20, 940], [520, 940]].every(([x, y]) => {
    const c = at(x, y);
    return Math.abs(c[0] - 92) <= 3 && Math.abs(c[1] - 140) <= 3 && Math.abs(c[2] - 250) <= 3;
  });
  check('the loading screen is the panel blue around its texts', blue, 'corner ' + at(20, 20));
  const whiteIn = (x0, y0, x1, y1) => {
    let n = 0;
    for (let y = Math.round(y0 * s); y < Math.round(y1 * s); y++) {
      for (let x = Math.round(x0 * s); x < Math.round(x1 * s); x++) {
        const c = px(p, x, y);
        n += c[0] > 230 && c[1] > 230 && c[2] > 230;
      }
    }
    return n / (s * s);
  };
  const title = whiteIn(60, 300, 480, 400);
  const caption = whiteIn(170, 720, 370, 790);
  const middle = whiteIn(0, 420, 540, 700);
  check('the loading screen shows the title, the caption and nothing between',
    title > 3000 && caption > 300 && middle === 0, `title ${title}, caption ${caption}, middle ${middle}`);
}

function distinctColours(p) {
  const seen = new Set();
  for (let i = 0; i < p.rgba.length; i += 4) {
    seen.add(((p.rgba[i] >> 3) << 10) | ((p.rgba[i + 1] >> 3) << 5) | (p.rgba[i + 2] >> 3));
  }
  return seen.size;
}

// Coarse colour cells of two pictures of the same situation: the scene around the moving
// parts (sky, road, stage, captions) should match where the desktop drew it.
function cellsLike(p, q) {
  const cols = 9, rows = 16;
  let same = 0;
  const mean = (img, cx, cy) => {
    const m = [0, 0, 0];
    let n = 0;
    for (let y = Math.floor(cy * img.height / rows); y < Math.floor((cy + 1) * img.height / rows); y += 2) {
      for (let x = Math.floor(cx * img.width / cols); x < Math.floor((cx + 1) * img.width / cols); x += 2) {
        const c = px(img, x, y);
        for (let k = 0; k < 3; k++) m[k] += c[k];
        n++;
      }
    }
    return m.map((v) => v / n);
  };
  for (let cy = 0; cy < rows; cy++) {
    for (let cx = 0; cx < cols; cx++) {
      const a = mean(p, cx, cy), b = mean(q, cx, cy);
      same += Math.max(...a.map((v, k) => Math.abs(v - b[k]))) < 40;
    }
  }
  return same / (cols * rows);
}

// Compares with the desktop's screenshot of the same situation, kept beside it.
function likeDesktop(picture, desktopName, name) {
  const desktop = path.join(shotDir, desktopName + '.png');
  if (!fs.existsSync(desktop)) {
    console.log(`SKIP ${name}: no ${desktop} (the desktop's ctest makes it)`);
    return;
  }
  const like = cellsLike(picture, decodePng(fs.readFileSync(desktop)));
  check(name, like > 0.7, `${Math.round(like * 100)}% of cells alike`);
}

// `cache` lets the browser keep what it loads (a visit as a player makes it); without it every
// file comes from the server. `viewport` is the phone's screen.
async function openPage(cdp, url, log, bytes, { cache = false, viewport = PHONE, before = null } = {}) {
  cdp.on((method, params) => {
    if (method === 'Runtime.consoleAPICalled') log.push(params.args.map((a) => a.value).join(' '));
    if (method === 'Log.entryAdded') log.push(`${params.entry.source}: ${params.entry.text}`);
    if (method === 'Network.loadingFinished') bytes.total += params.encodedDataLength;
    if (method === 'Runtime.exceptionThrown') {
      const d = params.exceptionDetails;
      log.push('page exception: ' + ((d.exception && d.exception.description) || d.text));
    }
  });
  await cdp.send('Runtime.enable');
  await cdp.send('Log.enable');
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: !cache });
  await cdp.send('Page.enable');
  await cdp.send('Emulation.setDeviceMetricsOverride', viewport);
  if (before) await before();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await cdp.send('Page.navigate', { url });
}

async function report(cdp) {
  return JSON.parse(await cdp.evaluate("Module.ccall('ringshot_report', 'string', [], [])"));
}

async function basics() {
  const { server, url } = await serve(siteDir, { port: 0 });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ringshot-chromium-'));
  let browser = null;
  try {
    // First visit: a fresh profile, the scripted play.
    browser = await launch(profile);
    let cdp = browser.cdp;
    const log = [];
    const bytes = { total: 0 };
    // As the desktop's in-play picture: no host, no ad SDK, a fixed seed.
    const page = `${url}?host=none&ads=none&seed=1&input=${encodeURIComponent(SCRIPT)}`;
    await openPage(cdp, page, log, bytes, {
      before: () => cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_IDB_BYTES }),
    });
    const started = await cdp.waitFor('window.ringshot && window.ringshot.firstFrameMs !== null', 30000);
    check('the page draws its first frame', started, log.slice(-12).join(' | '));
    if (!started) return;
    const firstFrameMs = await cdp.evaluate('ringshot.firstFrameMs');
    await sleep(700);
    const loading = await screenshot(cdp, 'web_loading_screen');
    checkLoadingScreen(loading);
    likeDesktop(loading, 'loading_screen', 'the loading screen looks like the desktop picture of it');

    check('the saves load from IndexedDB', await cdp.waitFor("ringshot.storage === 'ok'", 5000),
      await cdp.evaluate('ringshot.storage'));
    const broke = await cdp.waitFor(
      "(() => { const r = JSON.parse(Module.ccall('ringshot_report', 'string', [], []));" +
      " return r.gameState === 'INGAME' && r.score > 0; })()", 20000);
    const inPlay = await screenshot(cdp, 'web_in_play');
    const r = await report(cdp);
    check('the scripted start and hold-fire break glass', broke, `state ${r.gameState}, score ${r.score}`);
    const noHost = (r.expectedErrors || []).some((e) => e.includes('JavaObject异常'));
    check('with ?host=none the game says "JavaObject异常" and sends nothing',
      noHost && (r.hostMessages || []).length === 0,
      `expected errors ${JSON.stringify(r.expectedErrors)}, sent ${JSON.stringify(r.hostMessages)}`);
    check('the play shows the whole scene', distinctColours(inPlay) > 60, `${distinctColours(inPlay)} colours`);
    likeDesktop(inPlay, 'in_play', 'the play looks like the desktop picture of it');
    const opens = await cdp.evaluate("Module.ccall('ringshot_store_int', 'number', ['string'], ['GAME_OPEN_COUNT'])");
    check('the first visit counts one opening', opens === 1, `GAME_OPEN_COUNT ${opens}`);
    check('every write reached IndexedDB', await cdp.waitFor('ringshot.syncs > 0', 5000));
    await sleep(300);
    const missing = log.filter((l) => /font: no glyph/.test(l));
    check('the font subset has every character drawn', missing.length === 0, missing.join(' | '));
    check(`the page loads under ${GOAL_BYTES} bytes`, bytes.total < GOAL_BYTES, `${bytes.total} bytes`);
    const glErrors = log.filter((l) => GL_ERROR.test(l));
    check('no GL error in the console during play', glErrors.length === 0,
      `${glErrors.length}: ${glErrors.slice(0, 2).join(' | ')}`);
    // Each commit copies only the database to IndexedDB: no WAL or its index beside it.
    const saved = await cdp.evaluate(
      "JSON.stringify({ files: Module.FS.readdir('/save').filter((f) => f[0] !== '.')," +
      " size: Module.FS.stat('/save/settings.db').size, bytes: window.__idbBytes, copies: window.__idbCopies," +
      " syncs: ringshot.syncs })");
    const { files, size, bytes: idbBytes, copies, syncs } = JSON.parse(saved);
    // By the files put, not the copies finished: one may be on its way as this is read.
    const perCommit = Math.round(idbBytes / Math.max(1, copies));
    check('the saves are one file, copied alone on each commit',
      files.length === 1 && perCommit <= size, `files ${files.join(' ')}, ${perCommit} bytes ` +
      `per commit over ${copies} files put in ${syncs} copies, the database ${size} bytes`);
    // The load lists what IndexedDB holds; a copy needs no list (the tab owns the saves).
    const listings = await cdp.evaluate('window.__idbListings');
    check('a copy of the saves reads nothing back from IndexedDB first', listings <= 1 && syncs > 1,
      `${listings} listings of IndexedDB for ${syncs} copies`);
    console.log(`IndexedDB: ${perCommit} bytes written per commit (${copies} files put in ${syncs} copies, ` +
      `${idbBytes} bytes), the database ${size} bytes`);
    console.log(`web page: ${bytes.total} bytes transferred (goal < ${GOAL_BYTES}), ` +
      `first frame after ${Math.round(firstFrameMs)} ms (goal < ${GOAL_FIRST_FRAME_MS} ms)`);

    // Second visit: the browser closed and opened again on the same profile.
    cdp.close();
    browser.proc.kill();
    await new Promise((res) => browser.proc.once('exit', res));
    browser = await launch(profile);
    cdp = browser.cdp;
    const log2 = [];
    await openPage(cdp, `${url}?host=none&ads=simulated&seed=1`, log2, { total: 0 });
    const again = await cdp.waitFor('window.ringshot && window.ringshot.firstFrameMs !== null', 30000);
    check('the page opens again', again, log2.slice(-5).join(' | '));
    if (!again) return;
    const opensAgain = await cdp.evaluate("Module.ccall('ringshot_store_int', 'number', ['string'], ['GAME_OPEN_COUNT'])");
    check('GAME_OPEN_COUNT survived the browser closing', opensAgain === 2, `GAME_OPEN_COUNT ${opensAgain}`);
    // The simulated ad SDK asks for consent over the game; a finger answers yes on its card.
    const asked = await cdp.waitFor(
      "JSON.parse(Module.ccall('ringshot_report', 'string', [], [])).adEvents" +
      ".includes('OnConsentDialogShownEvent')", 15000);
    check('the ad SDK shows its consent dialog', asked);
    await sleep(500);
    const dialog = await screenshot(cdp, 'web_consent_dialog');
    likeDesktop(dialog, 'consent_dialog', 'the consent dialog looks like the desktop picture of it');
    await touch(cdp, CONSENT_YES);
    const answer = await cdp.waitFor(
      "Module.ccall('ringshot_store_int', 'number', ['string'], ['AdConsentAnswer']) === 1", 3000);
    check('a touch on the consent card answers it', answer,
      `AdConsentAnswer ${await cdp.evaluate("Module.ccall('ringshot_store_int', 'number', ['string'], ['AdConsentAnswer'])")}`);
    // A real touch, the first pointer, starts the game once the ring has opened.
    await cdp.waitFor("JSON.parse(Module.ccall('ringshot_report', 'string', [], [])).gameState === 'READY_FOR_SHOOT'", 10000);
    await touch(cdp, FIRE_AT);
    const touched = await cdp.waitFor(
      "JSON.parse(Module.ccall('ringshot_report', 'string', [], [])).gameState === 'INGAME'", 3000);
    check('a touch starts the game', touched, (await report(cdp)).gameState);

    // A private window without IndexedDB: the page says so and the game plays on in memory.
    await cdp.send('Page.addScriptToEvaluateOnNewDocument', {
      source: "Object.defineProperty(window, 'indexedDB', { get() { throw new Error('private mode'); } });",
    });
    const log3 = [];
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, log3, { total: 0 });
    const plays = await cdp.waitFor('window.ringshot && window.ringshot.firstFrameMs !== null', 30000);
    const notice = await cdp.evaluate(
      "(() => { const n = document.getElementById('notice'); return n.style.display === 'block' ? n.textContent : ''; })()");
    check('without storage the page says so', /storage unavailable/.test(notice || ''), notice);
    const opensInMemory = plays &&
      await cdp.evaluate("Module.ccall('ringshot_store_int', 'number', ['string'], ['GAME_OPEN_COUNT'])");
    check('without storage the game plays on in memory', plays && opensInMemory === 1,
      `first frame ${plays}, GAME_OPEN_COUNT ${opensInMemory}, ${log3.slice(-3).join(' | ')}`);
  } finally {
    if (browser) browser.proc.kill();
    server.close();
    await sleep(300);
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

// One browser on a fresh profile and a server of its own, for one part of the tests.
async function withBrowser(options, body) {
  const site = await serve(siteDir, { port: 0 });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ringshot-chromium-'));
  const state = { browser: await launch(profile, options) };
  try {
    await body(state, site, profile);
  } finally {
    if (state.browser) state.browser.proc.kill('SIGKILL');
    site.server.closeAllConnections();
    site.server.close();
    await sleep(300);
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

// Counts the sound the game's audio callbacks put out, and whether the page was hidden then.
const COUNT_AUDIO = `(() => {
  const heard = window.__heard = { callbacks: 0, loud: 0, hiddenCallbacks: 0, hiddenLoud: 0 };
  const contexts = window.__contexts = [];
  const Base = window.BaseAudioContext || window.AudioContext;
  const make = Base.prototype.createScriptProcessor;
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Base.prototype.createScriptProcessor = function (...a) {
    const node = make.apply(this, a);
    contexts.push(this);
    let own = null;
    Object.defineProperty(node, 'onaudioprocess', { configurable: true, get: () => own, set(f) {
      own = f;
      handler.set.call(node, (e) => {
        f(e);
        let loud = false;
        for (let c = 0; c < e.outputBuffer.numberOfChannels && !loud; c++) {
          const d = e.outputBuffer.getChannelData(c);
          for (let i = 0; i < d.length; i += 4) if (Math.abs(d[i]) > 1e-4) { loud = true; break; }
        }
        heard.callbacks++; heard.loud += loud;
        if (document.hidden) { heard.hiddenCallbacks++; heard.hiddenLoud += loud; }
      });
    } });
    return node;
  };
})();`;

async function serverAnswers() {
  const site = await serve(siteDir, { port: 0 });
  try {
    const bad = await fetch(site.url + '%E0%A4%A', { signal: AbortSignal.timeout(5000) });
    const after = await fetch(site.url, { headers: { 'accept-encoding': 'gzip' },
      signal: AbortSignal.timeout(5000) });
    check('the server answers a malformed escape with 400 and serves on', bad.status === 400 &&
      after.status === 200, `${bad.status}, then ${after.status}`);
    check('the server says its answer varies with Accept-Encoding',
      /accept-encoding/i.test(after.headers.get('vary') || ''), after.headers.get('vary'));
    const page = await after.text();
    const wasm = /"ringshot\.wasm":"([^"]+)"/.exec(page);
    const hashed = wasm && await fetch(site.url + wasm[1], { signal: AbortSignal.timeout(5000) });
    check('the program files are kept for good, the page is checked each visit',
      hashed && /immutable/.test(hashed.headers.get('cache-control')) &&
      /no-cache/.test(after.headers.get('cache-control')) && after.headers.get('etag'),
      `${hashed && hashed.headers.get('cache-control')}; page ${after.headers.get('cache-control')}`);
    if (hashed) await hashed.arrayBuffer();
    // Brotli where the browser takes it, gzip where it takes only that.
    const encodings = [];
    for (const accept of ['gzip, deflate, br', 'gzip']) {
      const r = wasm && await fetch(site.url + wasm[1], { headers: { 'accept-encoding': accept },
        signal: AbortSignal.timeout(5000) });
      encodings.push(r ? r.headers.get('content-encoding') : null);
      if (r) await r.arrayBuffer();
    }
    check('the server sends brotli to a browser that takes it, else gzip',
      encodings[0] === 'br' && encodings[1] === 'gzip', JSON.stringify(encodings));
    const again = await fetch(site.url, { headers: { 'if-none-match': after.headers.get('etag') },
      signal: AbortSignal.timeout(5000) });
    check('an unchanged page is answered 304', again.status === 304, String(again.status));
    const port = new URL(site.url).port;
    const busy = spawnSync(process.execPath, [path.join(here, 'serve.mjs'), siteDir, '--port', port],
      { encoding: 'utf8', timeout: 10000 });
    const lines = busy.stderr.trim().split('\n');
    check('a busy port is one line and exit code 2', busy.status === 2 && lines.length === 1 &&
      /in use/.test(lines[0]), `exit ${busy.status}: ${busy.stderr.slice(0, 300)}`);
  } finally {
    site.server.close();
  }
}

async function soundFromTheFirstTap() {
  await withBrowser({ touchAudio: true }, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    const log = [];
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, log, { total: 0 }, {
      before: () => cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_AUDIO }),
    });
    check('the page starts under the touch autoplay policy', await cdp.waitFor(firstFrame, 30000),
      log.slice(-5).join(' | '));
    await cdp.waitFor('__contexts.length > 0', 5000);
    const before = await cdp.evaluate('__contexts.map((c) => c.state).join()');
    await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    // The first tap opens the settings row; a fresh game is silent until the player says.
    await touch(cdp, SETTINGS_BUTTON);
    const running = await cdp.waitFor(
      "__contexts.length > 0 && __contexts.every((c) => c.state === 'running')", 3000);
    check('one tap starts the sound', running && before.includes('suspended'),
      `before the tap ${before}, after ${await cdp.evaluate('__contexts.map((c) => c.state).join()')}`);
    // Sound off: the running context asks the game for nothing, so no mixing on the page's
    // main thread (a buffer already asked for may still come).
    await sleep(300);
    const offAt = await cdp.evaluate('window.__heard.callbacks');
    await sleep(1000);
    const offAfter = await cdp.evaluate('window.__heard.callbacks');
    check('a silent game makes no audio callbacks', running && offAfter === offAt,
      `${offAfter - offAt} callbacks in 1 s with the sound off`);
    await touch(cdp, SOUND_BUTTON);
    const loud = await cdp.waitFor('window.__heard.loud > 0', 4000);
    const heard = await cdp.evaluate('window.__heard');
    check('with the sound switched on, the music reaches the output', loud, JSON.stringify(heard));
    // Off again: the callbacks stop; on again: the music goes on.
    await sleep(300);
    await touch(cdp, SOUND_BUTTON);
    await sleep(300);
    const againAt = await cdp.evaluate('window.__heard.callbacks');
    await sleep(1000);
    const againAfter = await cdp.evaluate('window.__heard.callbacks');
    await touch(cdp, SOUND_BUTTON);
    const loudAgain = await cdp.waitFor(`window.__heard.loud > ${heard.loud + 2}`, 4000);
    check('switched off the sound stops its callbacks, switched on it plays again',
      againAfter === againAt && loudAgain,
      `${againAfter - againAt} callbacks in 1 s off, then ${JSON.stringify(await cdp.evaluate('window.__heard'))}`);
  });
}

// Hides the game's tab behind another one, and brings it back.
async function hiddenMeansPaused() {
  await withBrowser({ touchAudio: true }, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    const log = [];
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, log, { total: 0 }, {
      before: () => cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_AUDIO }),
    });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the page starts', false); return; }
    await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    await touch(cdp, SETTINGS_BUTTON);
    await sleep(800);
    await touch(cdp, SOUND_BUTTON);
    await cdp.waitFor('window.__heard.loud > 0', 4000);
    const gameTab = (await (await fetch(`http://127.0.0.1:${browser.port}/json/list`)).json())
      .find((t) => t.type === 'page' && t.url.startsWith(url));
    const other = await newTab(browser);
    await activate(browser, other.id);
    const hid = await cdp.waitFor('document.hidden', 3000);
    // Straight away, in the same moment: the game has paused and the sound has stopped.
    const at = await cdp.evaluate("JSON.stringify({ paused: ringshot.log.some((l) => /paused: the app left/.test(l))," +
      " states: __contexts.map((c) => c.state) })");
    // A buffer or two already asked for may still come; after that, none.
    await sleep(500);
    const early = await cdp.evaluate('window.__heard');
    await sleep(2000);
    const heard = await cdp.evaluate('window.__heard');
    const { paused, states } = JSON.parse(at);
    check('a hidden page pauses the game at once', hid && paused, `hidden ${hid}, ${at}`);
    check('a hidden page is silent: no sound made while hidden', hid &&
      heard.hiddenCallbacks === early.hiddenCallbacks && heard.hiddenLoud === 0 &&
      states.every((s) => s !== 'running'), `${early.hiddenCallbacks} buffers in the first 0.5 s, then ${heard.hiddenCallbacks - early.hiddenCallbacks} more, contexts ${states}`);
    other.cdp.close();
    await activate(browser, gameTab.id);
    await cdp.waitFor('!document.hidden', 3000);
    await sleep(800);
    const shot = await screenshot(cdp, 'web_paused_on_return');
    const stillPaused = await cdp.evaluate("!ringshot.log.some((l) => /\\] resumed/.test(l))");
    // The card's dark panel, inside its left edge above the pause sign.
    const card = px(shot, Math.round(shot.width * 0.2), Math.round(shot.height * 0.35));
    check('back on the page the pause card waits for the player', stillPaused &&
      card[0] + card[1] + card[2] < 220 && card[2] > card[0], `resumed already: ${!stillPaused}, card ${card}`);
    await touch(cdp, { x: 180, y: 300 });
    const resumed = await cdp.waitFor(
      "ringshot.log.some((l) => /\\] resumed/.test(l)) && __contexts.every((c) => c.state === 'running')", 3000);
    check('a touch goes on with the game and its sound', resumed,
      await cdp.evaluate('__contexts.map((c) => c.state).join()'));
  });
}

async function errorsOnThePage() {
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    const cases = [
      ['?seed=abc', /--seed/],
      ['?host=bogus', /--host/],
      [`?host=none&input=${encodeURIComponent('1.0 sideways 3 4\n')}`, /input|line 1/i],
      ['?host=none&ads=none&frames=60', /run is over/i],
    ];
    let first = true;
    for (const [query, expected] of cases) {
      const log = [];
      if (first) await openPage(cdp, url + query, log, { total: 0 });
      else await cdp.send('Page.navigate', { url: url + query });
      first = false;
      await sleep(300);
      // What the player can read on the page.
      const shown = await cdp.waitFor(
        `!!document.body && new RegExp(${JSON.stringify(expected.source)}, 'i').test(document.body.innerText)`, 20000);
      const text = await cdp.evaluate('document.body.innerText');
      check(`${query.slice(0, 40)} says why on the page`, shown, JSON.stringify(text).slice(0, 200));
    }
  });
}

async function tallPhone() {
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    const log = [];
    await openPage(cdp, `${url}?host=none&ads=none&seed=1&input=${encodeURIComponent(SCRIPT)}`, log,
      { total: 0 }, { viewport: TALL_PHONE });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the tall phone starts', false); return; }
    await cdp.waitFor(`${gameState} === 'INGAME'`, 15000);
    await sleep(1500);
    const size = await cdp.evaluate("JSON.stringify([document.getElementById('canvas').width, document.getElementById('canvas').height])");
    const [w, h] = JSON.parse(size);
    check('a 3x phone draws at 2x density at most', w <= TALL_PHONE.width * 2 && h <= TALL_PHONE.height * 2,
      `drawable ${w}x${h} on a ${TALL_PHONE.width}x${TALL_PHONE.height} screen`);
    const shot = await screenshot(cdp, 'web_tall_phone');
    // Above and below the 9:16 game: its own colours, not black.
    const s = shot.width / TALL_PHONE.width;
    const dark = (c) => c[0] + c[1] + c[2] < 60;
    const top = px(shot, Math.round(206 * s), Math.round(8 * s));
    const bottom = px(shot, Math.round(206 * s), Math.round(907 * s));
    check('a tall screen shows the game\'s colours above and below it, not black bars',
      !dark(top) && !dark(bottom), `top ${top}, bottom ${bottom}`);
    // The page's own blue would pass the check above: the colours must be those the game
    // sampled at its edges.
    const background = await cdp.evaluate('document.body.style.background');
    check('the bars take the colours the game drew at its top and bottom rows',
      /linear-gradient/.test(background), background || 'the page\'s own background');
  });
}

// Reading the game's edge rows back makes the page wait on the GPU process (a frame's drawing
// in a slow browser): on a still screen the reads grow rare, the bars still the game's colours.
const COUNT_EDGE_READS = `(() => {
  const reads = window.__edgeReads = { n: 0, frames: 0 };
  const read = WebGL2RenderingContext.prototype.getBufferSubData;
  WebGL2RenderingContext.prototype.getBufferSubData = function (...a) { reads.n++; return read.apply(this, a); };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => raf((t) => { reads.frames++; f(t); });
})();`;
async function tallPhoneReadsRarely() {
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, [], { total: 0 }, { viewport: TALL_PHONE,
      before: () => cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_EDGE_READS }) });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the tall phone starts', false); return; }
    await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    await sleep(2000);
    // Counted in frames, as the game counts: the browser tests' frames are slow.
    const [reads0, frames0] = JSON.parse(await cdp.evaluate('JSON.stringify([__edgeReads.n, __edgeReads.frames])'));
    await cdp.waitFor(`__edgeReads.frames >= ${frames0 + 480}`, 40000);
    const [reads1, frames1] = JSON.parse(await cdp.evaluate('JSON.stringify([__edgeReads.n, __edgeReads.frames])'));
    const reads = reads1 - reads0;
    const frames = frames1 - frames0;
    const background = await cdp.evaluate('document.body.style.background');
    // One a second (60 frames) would be 8.
    check('a still screen reads its edges back a few times in 480 frames, not every 60',
      frames >= 480 && reads >= 1 && reads <= frames / 100 && /linear-gradient/.test(background),
      `${reads} reads in ${frames} frames; bars ${background}`);
  });
}

// A finger on the coloured bars above or below the 9:16 game on a tall phone touches the
// game at its nearest edge: a thumb low on the screen fires.
async function touchesOnTheBars() {
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, [], { total: 0 }, { viewport: TALL_PHONE });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the tall phone starts', false); return; }
    const ready = await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    const box = JSON.parse(await cdp.evaluate(
      "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"));
    // Halfway down the bottom bar.
    const y = Math.round((box.bottom + TALL_PHONE.height) / 2);
    await touch(cdp, { x: TALL_PHONE.width / 2, y });
    const fired = ready && await cdp.waitFor(`${gameState} === 'INGAME'`, 3000);
    check('a touch on the bar below the game fires', fired && y > box.bottom,
      `touch at y ${y} below the game's ${Math.round(box.bottom)}, state ${await cdp.evaluate(gameState)}`);
  });
}

// Back on a page that hiding paused, the first touch only ends the pause, as a click that
// gives the desktop window its focus back; the next one plays.
async function resumeTouchOnlyResumes() {
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, [], { total: 0 });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the page starts', false); return; }
    await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    const other = await newTab(browser);
    await activate(browser, other.id);
    await cdp.waitFor('document.hidden', 3000);
    other.cdp.close();
    await cdp.send('Page.bringToFront');
    await cdp.waitFor('!document.hidden', 3000);
    await sleep(500);
    // The game reads its touches from the canvas: count what reaches it.
    await cdp.evaluate("window.__toGame = 0; ['touchstart', 'touchend', 'mousedown', 'mouseup']" +
      ".forEach((t) => document.getElementById('canvas').addEventListener(t, () => window.__toGame++))");
    // A quick tap: down and up within one frame, so the frame that resumes sees both.
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...FIRE_AT, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const resumed = await cdp.waitFor("ringshot.log.some((l) => /\\] resumed/.test(l))", 3000);
    await sleep(500);
    const after = await cdp.evaluate(gameState);
    const toGame = await cdp.evaluate('window.__toGame');
    check('the touch that ends a hidden page\'s pause only resumes', resumed && after === 'READY_FOR_SHOOT' &&
      toGame === 0, `resumed ${resumed}, state ${after}, ${toGame} events reached the game`);
    await touch(cdp, FIRE_AT);
    const plays = await cdp.waitFor(`${gameState} === 'INGAME'`, 3000);
    check('the next touch plays', plays, await cdp.evaluate(gameState));
  });
}

// The first frame does not wait for the sounds: they come after it and the sound device
// opens on them; without them the game plays on, silent.
async function soundsAfterTheFirstFrame() {
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    const log = [];
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, log, { total: 0 }, {
      before: () => cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_AUDIO }),
    });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the page starts', false); return; }
    const arrived = await cdp.waitFor("ringshot.sounds === 'ok' && __contexts.length > 0", 10000);
    const when = JSON.parse(await cdp.evaluate("JSON.stringify({ frame: ringshot.firstFrameMs, " +
      "sounds: (performance.getEntriesByType('resource').find((e) => /\\.sounds$/.test(e.name)) || {}).startTime })"));
    check('the sounds are fetched after the first frame and the sound device opens on them',
      arrived && when.sounds >= when.frame, `sounds ${await cdp.evaluate('ringshot.sounds')}, asked at ` +
      `${Math.round(when.sounds)} ms, first frame at ${Math.round(when.frame)} ms`);

    // The sound file cannot be had: the page says so in the console and the game plays.
    await cdp.send('Network.setBlockedURLs', { urls: ['*.sounds'] });
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Page.navigate', { url: `${url}?host=none&ads=none&seed=1&no-offline` });
    await sleep(300);
    const started = await cdp.waitFor(firstFrame, 30000);
    const without = started && await cdp.waitFor("ringshot.sounds === 'unavailable'", 10000);
    const ready = without && await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    if (ready) await touch(cdp, FIRE_AT);
    const plays = ready && await cdp.waitFor(`${gameState} === 'INGAME'`, 3000);
    const errors = log.filter((l) => /page exception|Uncaught/.test(l));
    check('without the sound file the game plays on, silent', plays && errors.length === 0 &&
      await cdp.evaluate('__contexts.length') === 0,
      `sounds ${await cdp.evaluate('ringshot.sounds')}, state ${await cdp.evaluate(gameState)}, ${errors.join(' | ')}`);
    await cdp.send('Network.setBlockedURLs', { urls: [] });
  });
}

// The pictures no first screen shows come after the first frame: the loading screen stays up
// until they are in, and then they draw as pictures, though the game asked for them before;
// when they cannot be had, the game plays on with plain colours.
async function texturesAfterTheFirstFrame() {
  const shows = (name) => `Module.ccall('ringshot_shows_picture', 'number', ['string'], ['${name}'])`;
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    const log = [];
    let held = null;
    cdp.on((method, params) => { if (method === 'Fetch.requestPaused') held = params.requestId; });
    await openPage(cdp, `${url}?host=none&ads=none&seed=1&no-offline`, log, { total: 0 }, {
      before: () => cdp.send('Fetch.enable', { patterns: [{ urlPattern: '*.textures' }] }),
    });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the page starts', false); return; }
    for (let i = 0; i < 100 && !held; i++) await sleep(100);
    // Well past the loading screen's own 2.5 s, with the package still on its way.
    await sleep(4000);
    const run = await report(cdp);
    const bee = await cdp.evaluate(shows('char_bee'));
    const shot = await screenshot(cdp, 'web_late_pictures_on_their_way');
    const corners = [[4, 4], [shot.width - 5, 4], [4, shot.height - 5], [shot.width - 5, shot.height - 5]]
      .map(([x, y]) => px(shot, x, y));
    const panelBlue = corners.every((c) => Math.abs(c[0] - 92) <= 3 && Math.abs(c[1] - 140) <= 3 &&
      Math.abs(c[2] - 250) <= 3);
    check('while the late pictures are on their way the loading screen stays and they are plain',
      held !== null && run.time > 3 && panelBlue && bee === 0,
      `package asked for ${held !== null}, at ${run.time} s corners ${corners.join(' ')}, char_bee ${bee}`);
    if (held !== null) await cdp.send('Fetch.continueRequest', { requestId: held });
    const arrived = await cdp.waitFor("ringshot.textures === 'ok'", 10000);
    const ready = arrived && await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    const when = JSON.parse(await cdp.evaluate("JSON.stringify({ frame: ringshot.firstFrameMs, " +
      "textures: (performance.getEntriesByType('resource').find((e) => /\\.textures$/.test(e.name)) || {}).startTime })"));
    const after = ['char_bee', 'road_night', 'map_fish', 'bonus_gift'];
    const drawn = [];
    for (const n of after) if (await cdp.evaluate(shows(n)) === 1) drawn.push(n);
    check('once the late pictures are in they draw as pictures and the game goes on',
      ready && drawn.length === after.length && when.textures >= when.frame,
      `textures ${await cdp.evaluate('ringshot.textures')}, state ${await cdp.evaluate(gameState)}, ` +
      `pictures ${drawn.join(' ')}, asked at ${Math.round(when.textures)} ms, first frame at ${Math.round(when.frame)} ms`);

    // The package cannot be had: the console says so and the game plays, in plain colours.
    held = null;
    await cdp.send('Fetch.disable');
    await cdp.send('Network.setBlockedURLs', { urls: ['*.textures'] });
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Page.navigate', { url: `${url}?host=none&ads=none&seed=1&no-offline` });
    await sleep(300);
    const started = await cdp.waitFor(firstFrame, 30000);
    const without = started && await cdp.waitFor("ringshot.textures === 'unavailable'", 10000);
    const playing = without && await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    if (playing) await touch(cdp, FIRE_AT);
    const plays = playing && await cdp.waitFor(`${gameState} === 'INGAME'`, 3000);
    const errors = log.filter((l) => /page exception|Uncaught/.test(l));
    check('without the late pictures the game plays on in plain colours', plays && errors.length === 0 &&
      await cdp.evaluate(shows('char_bee')) === 0,
      `textures ${await cdp.evaluate('ringshot.textures')}, state ${await cdp.evaluate(gameState)}, ${errors.join(' | ')}`);
    await cdp.send('Network.setBlockedURLs', { urls: [] });
  });
}

async function offlineCopy() {
  await withBrowser({}, async (state, site, profile) => {
    let cdp = state.browser.cdp;
    const page = `${site.url}?host=none&ads=none&seed=1`;
    await openPage(cdp, page, [], { total: 0 }, { cache: true });
    if (!await cdp.waitFor(firstFrame, 30000)) { check('the first visit starts', false); return; }
    const ready = await cdp.waitFor(
      "navigator.serviceWorker && navigator.serviceWorker.controller !== null || " +
      "(ringshot.worker && ringshot.worker.active && ringshot.worker.active.state === 'activated')", 15000);
    check('the first visit keeps an offline copy', ready);
    const firstBytes = site.sent.bytes;
    await stop(state.browser);
    state.browser = await launch(profile);
    cdp = state.browser.cdp;
    site.sent.bytes = 0;
    const log = [];
    await openPage(cdp, page, log, { total: 0 }, { cache: true });
    const again = await cdp.waitFor(firstFrame, 30000);
    const ms = again ? await cdp.evaluate('ringshot.firstFrameMs') : -1;
    check('a second visit takes under 50 KB from the network', again && site.sent.bytes < 50000,
      `${site.sent.bytes} bytes (the first ${firstBytes}), first frame after ${Math.round(ms)} ms`);
    console.log(`visits: the first ${firstBytes} bytes from the server, the second ${site.sent.bytes} bytes ` +
      `(first frame after ${Math.round(ms)} ms)`);
    // No network at all: the server is gone.
    site.server.closeAllConnections();
    await new Promise((r) => site.server.close(r));
    const log2 = [];
    await cdp.send('Page.navigate', { url: page });
    await sleep(300);
    const offline = await cdp.waitFor(firstFrame, 30000);
    const played = offline && await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 15000);
    if (played) await touch(cdp, FIRE_AT);
    const inGame = played && await cdp.waitFor(`${gameState} === 'INGAME'`, 3000);
    check('the game plays with no network', inGame, log2.concat(log).slice(-4).join(' | '));
    const sounds = await cdp.waitFor("ringshot.sounds !== 'loading'", 10000) &&
      await cdp.evaluate('ringshot.sounds');
    check('with no network the sounds come from the offline copy', /^(ok|in the data)$/.test(sounds), sounds);
    const textures = await cdp.waitFor("ringshot.textures !== 'loading'", 10000) &&
      await cdp.evaluate('ringshot.textures');
    check('with no network the late pictures come from the offline copy',
      /^(ok|in the data)$/.test(textures), textures);
  });
}

// Two tabs on one save: the second waits and takes over only once the first let go, and
// nothing the first holds is written over what the second saved.
// `noLocks` takes Web Locks away, as a page served over plain http to a phone has none.
async function twoTabs({ noLocks = false } = {}) {
  const how = noLocks ? ' (no Web Locks)' : '';
  const check = (name, ...rest) => checkOne(name + how, ...rest);
  await withBrowser({}, async ({ browser }, { url }) => {
    const a = browser.cdp;
    const page = `${url}?host=none&ads=none&seed=1`;
    const openPage = (cdp, target, log, bytes) => openPageWith(cdp, target, log, bytes, {
      before: async () => {
        await cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: TIME_FRAMES });
        if (noLocks) {
          await cdp.send('Page.addScriptToEvaluateOnNewDocument', {
            source: "Object.defineProperty(navigator, 'locks', { value: undefined });" });
        }
      },
    });
    await openPage(a, page, [], { total: 0 });
    if (!await a.waitFor(firstFrame, 30000)) { check('the first tab starts', false); return; }
    await a.waitFor("ringshot.storage === 'ok' && ringshot.syncs > 0", 5000);
    const tab = await newTab(browser);
    const b = tab.cdp;
    await openPage(b, page, [], { total: 0 });
    const elsewhere = await b.waitFor(OPEN_ELSEWHERE, 20000);
    const waits = await b.evaluate('window.ringshot.firstFrameMs === null');
    check('a second tab says the game is open elsewhere, and waits', elsewhere && waits,
      JSON.stringify(await b.evaluate('document.body.innerText')));
    if (elsewhere) await b.evaluate("document.getElementById('message-button').click()");
    const took = await b.waitFor(firstFrame, 30000);
    const opensB = took && await b.evaluate(storeInt('GAME_OPEN_COUNT'));
    check('it takes over with the first tab\'s progress', took && opensB === 2, `GAME_OPEN_COUNT ${opensB}`);
    await b.waitFor('ringshot.syncs > 0', 5000);
    check('the first tab says the game moved', await a.evaluate(OPEN_ELSEWHERE));
    // Whatever the first tab still holds, it writes nothing now.
    await a.evaluate('window.Module && Module.ringshotSync && Module.ringshotSync()');
    await sleep(1000);
    b.close();
    const c = await newTab(browser);
    await openPage(c.cdp, page, [], { total: 0 });
    // The first two tabs still hold the lock's queue: the third asks them for it.
    if (await c.cdp.waitFor(OPEN_ELSEWHERE, 10000)) {
      await c.cdp.evaluate("document.getElementById('message-button').click()");
    }
    const third = await c.cdp.waitFor(firstFrame, 30000);
    const opensC = third && await c.cdp.evaluate(storeInt('GAME_OPEN_COUNT'));
    check('no tab wrote an older copy over newer progress', opensC === 3, `GAME_OPEN_COUNT ${opensC}`);
    // The first tab, in front again under its card, draws no more frames.
    await a.send('Page.bringToFront');
    await a.waitFor('!document.hidden', 3000);
    await sleep(300);
    const framesBefore = await a.evaluate('window.__frames.n');
    await sleep(1000);
    const framesAfter = await a.evaluate('window.__frames.n');
    check('a tab that handed the game over draws nothing under its card',
      await a.evaluate('!document.hidden') && framesAfter === framesBefore,
      `${framesAfter - framesBefore} frames in 1 s, visible ${await a.evaluate('!document.hidden')}`);
    c.cdp.close();
  });
}

// The browser killed with no warning, a few times: each visit's opening stays counted.
async function abruptKills() {
  await withBrowser({}, async (state, site, profile) => {
    const page = `${site.url}?host=none&ads=none&seed=1`;
    let kept = 0;
    const kills = 3;
    let detail = '';
    for (let i = 1; i <= kills; i++) {
      if (i > 1) state.browser = await launch(profile);
      const cdp = state.browser.cdp;
      await openPage(cdp, page, [], { total: 0 });
      const up = await cdp.waitFor(firstFrame, 30000) &&
        await cdp.waitFor("ringshot.storage === 'ok' && ringshot.syncs > 0", 5000);
      const opens = up ? await cdp.evaluate(storeInt('GAME_OPEN_COUNT')) : -1;
      kept += opens === i;
      detail += ` visit ${i}: ${opens}`;
      // Mid-play: a touch starts a run that writes as it goes.
      if (up && await cdp.waitFor(`${gameState} === 'READY_FOR_SHOOT'`, 10000)) await touch(cdp, FIRE_AT);
      await sleep(200 + 300 * i);
      await stop(state.browser, 'SIGKILL');
      state.browser = null;
    }
    check(`${kills} abrupt kills keep every committed opening`, kept === kills, detail);
  });
}

// Figures for the notes, not checks: the main thread's time per frame and the frame rate
// under CPU throttling at two phone screens, and the visits' bytes and times on a slow line.
const TIME_FRAMES = `(() => {
  const t = window.__frames = { n: 0, busy: 0 };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => raf((ts) => {
    const start = performance.now();
    try { f(ts); } finally { t.n++; t.busy += performance.now() - start; }
  });
})();`;

// The page's main thread is its renderer process's first thread: the CPU time it used, in
// ms, read from /proc (so a busy machine's waiting is not counted, unlike wall-clock times).
function rendererPids(browserPid) {
  const parent = new Map();
  const renderer = new Set();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'latin1');
      parent.set(name, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const cmd = fs.readFileSync(`/proc/${name}/cmdline`, 'latin1');
      if (cmd.includes('--type=renderer') && !cmd.includes('--extension-process')) renderer.add(name);
    } catch { /* gone */ }
  }
  // Renderers hang under the browser's zygote: any depth below the browser.
  const below = (pid) => {
    for (let p = parent.get(pid), i = 0; p && i < 10; p = parent.get(p), i++) {
      if (Number(p) === browserPid) return true;
    }
    return false;
  };
  return [...renderer].filter(below);
}
function cpuMs(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/task/${pid}/stat`, 'latin1');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(f[11]) + Number(f[12]);
    } catch { /* gone */ }
  }
  return ticks * 10;  // 100 ticks a second
}

async function measurements() {
  const HOLD = '5.5 down 180 230\n5.6 up\n5.8 down 180 230\n';
  for (const viewport of [PHONE, { width: 412, height: 915, deviceScaleFactor: 2.625, mobile: true }]) {
    for (const rate of [1, 4, 6]) {
      await withBrowser({}, async ({ browser }, { url }) => {
        const cdp = browser.cdp;
        await openPage(cdp, `${url}?host=none&ads=none&seed=1&no-offline&input=${encodeURIComponent(HOLD)}`,
          [], { total: 0 }, { viewport, before: async () => {
            await cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: TIME_FRAMES });
            await cdp.send('Performance.enable');
          } });
        if (!await cdp.waitFor(firstFrame, 60000)) return;
        await cdp.waitFor(`${gameState} === 'INGAME'`, 30000);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate });
        await sleep(1000);
        const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
          .map((m) => [m.name, m.value]));
        const renderers = rendererPids(browser.proc.pid);
        const c0 = cpuMs(renderers);
        const f0 = await cdp.evaluate('JSON.stringify(window.__frames)');
        const m0 = await metric();
        const t0 = Date.now();
        await sleep(4000);
        const f1 = await cdp.evaluate('JSON.stringify(window.__frames)');
        const m1 = await metric();
        const c1 = cpuMs(renderers);
        const seconds = (Date.now() - t0) / 1000;
        const a = JSON.parse(f0), b = JSON.parse(f1);
        const frames = b.n - a.n;
        const task = (m1.TaskDuration - m0.TaskDuration) * 1000 / Math.max(1, frames);
        console.log(`MEASURE ${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}x density, ` +
          `CPU ${rate}x slower: ${(frames / seconds).toFixed(1)} frames/s, the frame's own work ` +
          `${((b.busy - a.busy) / Math.max(1, frames)).toFixed(1)} ms, all main-thread work ` +
          `${task.toFixed(1)} ms a frame (times as the throttled page sees them); the page's ` +
          `main thread used ${((c1 - c0) / Math.max(1, frames)).toFixed(1)} ms of CPU a frame`);
      });
    }
  }
  await visits();
}

// Visits on a 9 Mbps line with 170 ms of latency, and on the plain local line: the bytes from
// the server and the time to the first frame, first and second (RINGSHOT_VISITS=N repeats).
async function visits() {
  const rounds = Number(process.env.RINGSHOT_VISITS) || 1;
  for (let round = 0; round < rounds; round++) for (const slow of [false, true]) {
    await withBrowser({}, async (state, site, profile) => {
      const conditions = async (cdp) => {
        if (slow) await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 170,
          downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
      };
      const page = `${site.url}?host=none&ads=none&seed=1`;
      const visit = async (name) => {
        const cdp = state.browser.cdp;
        site.sent.bytes = 0;
        site.sent.requests = 0;
        const started = Date.now();
        await openPage(cdp, page, [], { total: 0 }, { cache: true, before: () => conditions(cdp) });
        if (!await cdp.waitFor(firstFrame, 60000)) return;
        const ms = await cdp.evaluate('ringshot.firstFrameMs');
        // What came over the network by the first frame (the late packages come after it).
        const early = await cdp.evaluate("performance.getEntriesByType('resource').filter((e) => " +
          "e.responseEnd <= ringshot.firstFrameMs).reduce((n, e) => n + e.transferSize, 0)");
        // When each file started, began to arrive and ended, in ms from the page's start.
        const files = await cdp.evaluate("performance.getEntriesByType('resource').map((e) => " +
          "`${e.name.split('/').pop().replace(/\\?.*/, '')} ${Math.round(e.startTime)}/" +
          "${Math.round(e.responseStart)}/${Math.round(e.responseEnd)}`).join(', ')");
        if (process.env.RINGSHOT_VISITS) console.log(`  files (start/first byte/end ms): ${files}`);
        console.log(`MEASURE ${slow ? '9 Mbps / 170 ms' : 'local line'}, ${name} visit: ` +
          `${site.sent.bytes} bytes in ${site.sent.requests} answers from the server (${early} bytes of files ` +
          `by the first frame), first frame ${Math.round(ms)} ms after the page ` +
          `began (${Date.now() - started} ms for the whole step; Accept-Encoding ` +
          `"${site.sent.acceptEncoding}")`);
      };
      await visit('first');
      await state.browser.cdp.waitFor(
        "ringshot.worker && ringshot.worker.active && ringshot.worker.active.state === 'activated'", 20000);
      if (slow) {
        // The loading bar, as a slow first visit shows it.
        const cdp = state.browser.cdp;
        await cdp.send('Page.addScriptToEvaluateOnNewDocument', {
          source: "navigator.serviceWorker && navigator.serviceWorker.getRegistrations().then((rs) => rs.forEach((r) => r.unregister()));" });
      }
      await stop(state.browser);
      state.browser = await launch(profile);
      await visit('second');
    });
  }
}

// The loading bar on a slow first visit, and what a browser reads from the manifest.
async function pictures() {
  await withBrowser({}, async ({ browser }, { url }) => {
    const cdp = browser.cdp;
    await openPage(cdp, `${url}?host=none&ads=none&seed=1`, [], { total: 0 }, {
      before: () => cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 170,
        downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 }),
    });
    await cdp.waitFor("parseFloat(document.getElementById('fill').style.width) > 20", 30000);
    await screenshot(cdp, 'web_loading_bar');
    console.log('MEASURE loading bar: ' + await cdp.evaluate("document.getElementById('bytes').textContent"));
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0,
      downloadThroughput: -1, uploadThroughput: -1 });
    await cdp.waitFor(firstFrame, 60000);
    const manifest = await cdp.send('Page.getAppManifest');
    const errors = await cdp.send('Page.getInstallabilityErrors').catch((e) => ({ error: e.message }));
    console.log('MEASURE manifest at ' + manifest.url + ', installability errors: ' + JSON.stringify(errors));
    const m = JSON.parse(manifest.data);
    const html = `<body style="margin:0;font:14px sans-serif;background:#eee">` +
      `<div style="display:flex;gap:16px;align-items:center;padding:16px;background:${m.theme_color};color:#fff">` +
      `<img src="data:image/png;base64,${fs.readFileSync(path.join(siteDir, m.icons[1].src)).toString('base64')}" ` +
      `width="96" height="96" style="border-radius:22px">` +
      `<div><b style="font-size:22px">${m.name}</b><br>${m.display}, ${m.orientation}</div></div>` +
      `<pre style="padding:12px;white-space:pre-wrap">${JSON.stringify(m, null, 1).replace(/</g, '&lt;')}\n\n` +
      `installability errors: ${JSON.stringify(errors)}</pre></body>`;
    await cdp.send('Page.navigate', { url: 'data:text/html;base64,' + Buffer.from(html).toString('base64') });
    await sleep(1500);
    await screenshot(cdp, 'web_manifest');
  });
}

const openPageWith = (...a) => openPage(...a);
async function main() {
  let parts = [['the basics', basics], ['the development server', serverAnswers],
    ['sound from the first tap', soundFromTheFirstTap], ['a hidden page', hiddenMeansPaused],
    ['bad page parameters', errorsOnThePage], ['a tall phone', tallPhone],
    ['edge reads on a tall phone', tallPhoneReadsRarely],
    ['the sounds after the first frame', soundsAfterTheFirstFrame],
    ['the late pictures', texturesAfterTheFirstFrame],
    ['touches on the bars', touchesOnTheBars], ['the resume touch', resumeTouchOnlyResumes],
    ['the offline copy', offlineCopy], ['two tabs', twoTabs],
    ['two tabs without Web Locks', function twoTabsNoLocks() { return twoTabs({ noLocks: true }); }],
    ['abrupt kills', abruptKills]];
  if (MEASURE) parts.push(['pictures', pictures], ['measurements', measurements]);
  // RINGSHOT_PARTS=twoTabs,... runs only those parts, RINGSHOT_SKIP_PARTS=... all but those.
  if (process.env.RINGSHOT_PARTS) {
    const only = process.env.RINGSHOT_PARTS.split(',');
    parts = parts.concat([['pictures', pictures], ['measurements', measurements], ['visits', visits]])
      .filter(([, p]) => only.includes(p.name));
  }
  const skip = (process.env.RINGSHOT_SKIP_PARTS || '').split(',');
  for (const [name, part] of parts.filter(([, p]) => !skip.includes(p.name))) {
    try {
      await part();
    } catch (e) {
      check(`${name} ran to its end`, false, e.stack);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
}

main().catch((e) => {
  console.error('browser test: ' + e.stack);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
