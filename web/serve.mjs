// Serves the browser build's folder, with the brotli or gzip copy of a file when the browser
// takes one.
// Files named by their content's hash are kept by browsers for a year; the page, its service
// worker and its manifest are checked on every visit (an ETag answers "unchanged" cheaply).
// usage: node serve.mjs DIR [--lan] [--port N]   (prints the page's URL)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
// ringshot.0123456789ab.wasm: the name changes whenever the content does.
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

// The machine's own address on its network, for a phone on the same network.
export function lanAddress() {
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) {
      if (a.family === 'IPv4' && !a.internal) return a.address;
    }
  }
  return '127.0.0.1';
}

// The file a request names inside `root`, or null (a bad escape, a way out of the folder,
// nothing there).
function fileFor(root, url) {
  let urlPath;
  try {
    urlPath = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return undefined;
  }
  if (urlPath.includes('\0')) return undefined;
  const file = path.join(root, urlPath === '/' ? 'index.html' : urlPath);
  if (!file.startsWith(root + path.sep)) return undefined;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// Starts serving `dir`; resolves to { server, url, sent } once it listens. `sent.bytes` counts
// the body bytes sent so far (the tests read what a visit took from the network).
export function serve(dir, { host = '127.0.0.1', port = 8080 } = {}) {
  const root = path.resolve(dir);
  const sent = { bytes: 0, requests: 0 };
  const server = http.createServer((req, res) => {
    sent.requests++;
    sent.acceptEncoding = req.headers['accept-encoding'] || '';
    const file = fileFor(root, req.url);
    if (file === undefined) {
      res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request');
      return;
    }
    if (file === null) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    let body = file;
    const accepts = req.headers['accept-encoding'] || '';
    for (const [token, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (new RegExp(`\\b${token}\\b`).test(accepts) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = token;
        break;
      }
    }
    let stat;
    try {
      stat = fs.statSync(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    if (req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    sent.bytes += stat.size;
    const stream = fs.createReadStream(body);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  });
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      resolve({ server, url: `http://${host}:${server.address().port}/`, sent });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const dir = args[0];
  const lan = args.includes('--lan');
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  if (!dir || !fs.existsSync(path.join(dir, 'index.html')) || !Number.isInteger(port) ||
      port < 0 || port > 65535) {
    console.error('serve: no build in ' + dir + ' (run scripts/web build), or a bad --port');
    process.exit(2);
  }
  const host = lan ? lanAddress() : '127.0.0.1';
  try {
    const { url } = await serve(dir, { host, port });
    console.log('Ringshot in the browser: ' + url);
    if (lan) console.log('Open it on a phone on the same network (Ctrl+C stops).');
  } catch (e) {
    const why = e.code === 'EADDRINUSE' ? `port ${port} is in use (try --port N)`
      : e.code === 'EACCES' ? `no permission to listen on port ${port}` : e.message;
    console.error(`serve: cannot serve on ${host}:${port}: ${why}`);
    process.exit(2);
  }
}
