// The page's offline copy. The program's files are named by their content's hash, so a kept
// copy is right for ever and is served without asking the network; the page itself is asked
// for first (a new build names new files) and taken from the copy when there is no network.
const VERSION = 'RINGSHOT_VERSION';
const FILES = /*RINGSHOT_FILES*/[];
const CACHE = 'ringshot-' + VERSION;
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

self.addEventListener('install', (event) => {
  // The first visit has just loaded these: they come from the browser's own cache.
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('ringshot-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  if (HASHED.test(url.pathname)) {
    event.respondWith(caches.match(request, { ignoreSearch: true })
      .then((kept) => kept || fetch(request)));
    return;
  }
  if (request.mode === 'navigate' || url.pathname.endsWith('/index.html') ||
      url.pathname.endsWith('/manifest.webmanifest')) {
    const key = request.mode === 'navigate' ? './' : request;
    event.respondWith(fetch(request)
      .then((fresh) => {
        if (fresh.ok) {
          const copy = fresh.clone();
          caches.open(CACHE).then((c) => c.put(key, copy));
        }
        return fresh;
      })
      .catch(() => caches.open(CACHE).then((c) => c.match(key, { ignoreSearch: true }))
        .then((kept) => kept || Response.error())));
  }
});
