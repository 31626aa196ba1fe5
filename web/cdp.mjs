// The two browser harnesses' common ground: where Chromium is, and a small client of its
// DevTools protocol over the WebSocket that Node (--experimental-websocket) provides.
import fs from 'node:fs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function chromiumPath() {
  for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser', '/usr/bin/google-chrome']) {
    if (fs.existsSync(p)) return p;
  }
  throw new Error('no chromium (scripts/deps installs it)');
}

export class Cdp {
  // `deadlineMs`: how long a step may wait for the browser's answer.
  static connect(url, deadlineMs = 20000) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url);
      ws.onopen = () => resolve(new Cdp(ws, deadlineMs));
      ws.onerror = (e) => reject(new Error('cannot reach chromium: ' + e.message));
    });
  }
  constructor(ws, deadlineMs) {
    this.ws = ws;
    this.deadlineMs = deadlineMs;
    this.next = 1;
    this.waiting = new Map();
    this.handlers = [];
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
      } else if (msg.method) {
        for (const h of this.handlers) h(msg.method, msg.params);
      }
    };
  }
  // Every step has a deadline: a stuck browser fails the test instead of hanging it.
  send(method, params = {}, ms = this.deadlineMs) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`chromium did not answer ${method} within ${ms} ms`));
      }, ms);
      this.waiting.set(id, {
        resolve: (v) => { clearTimeout(timer); resolve(v); },
        reject: (e) => { clearTimeout(timer); reject(e); },
      });
    });
  }
  on(handler) { this.handlers.push(handler); }
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.text + ' in ' + expression);
    return r.result.value;
  }
  async waitFor(expression, ms) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await this.evaluate(expression)) return true;
      await sleep(50);
    }
    return false;
  }
  close() { this.ws.close(); }
}
