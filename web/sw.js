// The page's service worker: it keeps the page's files after the first visit,
// so the show plays again without the network. Each build has its own cache,
// named after the files' contents: a new build's worker fills a new one and
// deletes the old when it takes over.
"use strict";
const CACHE = "ceremony-@PAGE_VERSION@";
const FILES = [@PAGE_FILES@];

self.addEventListener("install", event => {
    // Fresh copies (revalidated with the server), never the HTTP cache's old ones.
    event.waitUntil(caches.open(CACHE)
        .then(cache => cache.addAll(FILES.map(file => new Request(file, { cache: "no-cache" }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
    event.waitUntil(caches.keys()
        .then(names => Promise.all(names.filter(name => name.startsWith("ceremony-") && name !== CACHE)
                                        .map(name => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page with any query, ?autostart
// included), everything else from the network.
self.addEventListener("fetch", event => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(caches.open(CACHE)
        .then(cache => cache.match(request, { ignoreSearch: true }))
        .then(kept => kept || fetch(request)));
});
