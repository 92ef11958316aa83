// The service worker of build @BUILD@: caches every file of this build on the first visit, so
// the game starts with the server unreachable. Each build has its own cache; once this one is
// complete the older builds' caches are dropped whole. Every file but the page carries its
// build's hash in its name, so whichever build's cache answers for a name, it answers with that
// build's file: a new page, fetched from the network first, loads only its own build's files, and
// files of two builds never mix. The sharing endpoints are never cached: they go to the network
// as they are.
const CACHE = 'topple-@BUILD@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('topple-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin || url.pathname.startsWith('/incoming/')) return;
  // The page itself: the network first (a new build shows at once), this build's copy offline.
  const isPage = event.request.mode === 'navigate';
  if (isPage) {
    event.respondWith(
      fetch(event.request).catch(() => caches.open(CACHE).then((c) => c.match('./', { ignoreSearch: true }))));
    return;
  }
  event.respondWith(
    caches.open(CACHE).then((c) => c.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
