// Lays out the browser build's site from emscripten's output: the program's files under
// names that carry their content's hash (so browsers and the service worker keep them for
// ever), the page pointing at them, the service worker's list of them, the manifest and the
// home-screen icons drawn here, and a gzip copy of everything the server sends compressed.
// usage: node make_site.mjs GAME_DIR SITE_DIR [LATE_FILE...]
//   The late files, when given, are fetched by the page after the first frame: the sounds
//   (.ogg) in ringshot.<hash>.sounds, the pictures (.png) in ringshot.<hash>.textures. Each is
//   a 4-byte little-endian length, that many bytes of JSON [[name, size], ...], then the files
//   one after another.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
// The loading panel's blue and the ring's white, as the game draws them.
const BLUE = [92, 140, 250];
const WHITE = [255, 255, 255];
const ICON_SIZES = [192, 512];

function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function pngChunk(kind, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(kind, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// An RGB picture of `size` pixels square as a PNG file.
function encodePng(size, rgbAt) {
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const c = rgbAt(x, y);
      raw.set(c, y * (size * 3 + 1) + 1 + x * 3);
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), pngChunk('IHDR', ihdr),
    pngChunk('IDAT', zlib.deflateSync(raw, { level: 9 })), pngChunk('IEND', Buffer.alloc(0))]);
}

// The game's mark: a white ring with a ball flying through it, on the panel blue, inside
// the middle 80% so a round or squircle mask keeps all of it.
export function iconPng(size) {
  const mix = (a, b, t) => a.map((v, i) => Math.round(v + (b[i] - v) * t));
  const cover = (d, edge) => Math.min(1, Math.max(0, edge - d + 0.5));
  return encodePng(size, (x, y) => {
    const u = (x + 0.5) / size - 0.5;
    const v = (y + 0.5) / size - 0.5;
    const r = Math.hypot(u, v) * size;
    const ring = Math.min(cover(r, 0.3 * size), cover(-r, -0.22 * size));
    const ball = cover(Math.hypot(u - 0.02, v + 0.01) * size, 0.09 * size);
    return mix(BLUE, WHITE, Math.max(ring, ball));
  });
}

export function packFiles(files) {
  const list = files.map((f) => [path.basename(f), fs.statSync(f).size]);
  const head = Buffer.from(JSON.stringify(list));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(head.length);
  return Buffer.concat([length, head, ...files.map((f) => fs.readFileSync(f))]);
}

const hashOf = (buf) => crypto.createHash('sha256').update(buf).digest('hex').slice(0, 12);
const hashedName = (name, buf) => name.replace(/\.([a-z]+)$/, `.${hashOf(buf)}.$1`);

function main() {
  const [gameDir, siteDir, ...lateFiles] = process.argv.slice(2);
  if (!gameDir || !siteDir) {
    console.error('usage: node make_site.mjs GAME_DIR SITE_DIR');
    process.exit(2);
  }
  fs.rmSync(siteDir, { recursive: true, force: true });
  fs.mkdirSync(siteDir, { recursive: true });
  const write = (name, buf) => fs.writeFileSync(path.join(siteDir, name), buf);

  // The wasm and data files first: the script names them, so its hash covers theirs.
  const names = {};
  const sizes = {};
  for (const name of ['ringshot.wasm', 'ringshot.data']) {
    const buf = fs.readFileSync(path.join(gameDir, name));
    names[name] = hashedName(name, buf);
    sizes[name] = buf.length;
    write(names[name], buf);
  }
  for (const [kind, ending] of [['sounds', '.ogg'], ['textures', '.png']]) {
    const files = lateFiles.filter((f) => f.endsWith(ending));
    if (!files.length) continue;
    const name = `ringshot.${kind}`;
    const buf = packFiles(files);
    names[name] = hashedName(name, buf);
    write(names[name], buf);
  }
  const unknown = lateFiles.filter((f) => !/\.(ogg|png)$/.test(f));
  if (unknown.length) throw new Error('neither a sound nor a picture: ' + unknown.join(' '));
  const script = fs.readFileSync(path.join(gameDir, 'ringshot.js'));
  names['ringshot.js'] = hashedName('ringshot.js', Buffer.concat([script,
    Buffer.from(names['ringshot.wasm'] + names['ringshot.data'])]));
  write(names['ringshot.js'], script);

  const icons = ICON_SIZES.map((size) => {
    const buf = iconPng(size);
    const name = hashedName(`icon-${size}.png`, buf);
    write(name, buf);
    return { src: name, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any maskable' };
  });
  const manifest = JSON.parse(fs.readFileSync(path.join(here, 'manifest.webmanifest'), 'utf8'));
  manifest.icons = icons;
  write('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n');

  let page = fs.readFileSync(path.join(gameDir, 'ringshot.html'), 'utf8');
  if (!page.includes('src="ringshot.js"')) throw new Error('the page does not load ringshot.js');
  page = page.replace('src="ringshot.js"', `src="${names['ringshot.js']}"`)
    .replace('/*RINGSHOT_FILES*/{}', JSON.stringify(names))
    .replace('/*RINGSHOT_SIZES*/{}', JSON.stringify(sizes))
    .replaceAll('RINGSHOT_ICON', icons[0].src)
    // The wasm and the data start with the page, not once the script has arrived: one
    // round trip less on a slow line. The script asks for both the same way (same-origin
    // credentials), so the browser hands it these.
    .replace('<!--RINGSHOT_PRELOAD-->', ['ringshot.wasm', 'ringshot.data']
      .map((n) => `<link rel="preload" href="${names[n]}" as="fetch" crossorigin>`).join('\n'));
  write('index.html', page);

  // The service worker keeps every file the game needs to start with no network.
  const keep = ['./', 'manifest.webmanifest', ...Object.values(names), ...icons.map((i) => i.src)];
  const version = hashOf(Buffer.from(keep.join('\n') + page));
  const worker = fs.readFileSync(path.join(here, 'sw.js'), 'utf8')
    .replace("'RINGSHOT_VERSION'", JSON.stringify(version))
    .replace('/*RINGSHOT_FILES*/[]', JSON.stringify(keep));
  write('sw.js', worker);

  // Brotli for the browsers that take it (a fifth smaller than gzip on the wasm), gzip for
  // the rest.
  for (const name of fs.readdirSync(siteDir)) {
    if (/\.(png|sounds)$/.test(name)) continue;  // already compressed
    const buf = fs.readFileSync(path.join(siteDir, name));
    write(name + '.gz', zlib.gzipSync(buf, { level: 9 }));
    write(name + '.br', zlib.brotliCompressSync(buf, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: buf.length } }));
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
