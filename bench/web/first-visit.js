// The browser build's first visit as a phone on a fresh profile, against a real topple-server
// --web on 127.0.0.1: the bytes it downloads (compressed as served) and the seconds from
// navigation to the first drawn menu frame. Prints two report lines.
//
// The bytes are the server's: its request log names every answer and its size, whoever asked,
// the page, the browser (the worker's script, the icons) or the service worker (what the
// browser's cache does not hold already), so nothing the visit downloads is missed.
'use strict';
const h = require('../../tests/web/harness.js');

// The bytes of every answer in a request log ("GET /name 200 1234 bytes 0.2 ms ...").
const answered = (log) => [...log.matchAll(/^[A-Z]+ \S+ \d{3} (\d+) bytes /gm)].reduce((sum, m) => sum + Number(m[1]), 0);

(async () => {
  const server = await h.startServer(h.tempFolder('bench-server'));
  const browser = await h.launchBrowser(h.tempFolder('bench-profile'));
  try {
    const game = await h.openGame(browser, server.url);
    await game.load();
    await game.waitScene('Menu');
    const seconds = await game.page.evaluate(() => window.topple.firstFrameMs / 1000);
    // The visit is over once the service worker holds the build; the log is written within a
    // second.
    await game.waitOffline();
    await h.sleep(1500);
    const bytes = answered(server.log());
    console.log('report: web first-visit-mb ' + (bytes / 1048576).toFixed(2) + ' (what a first visit downloads, compressed as served, by the server\'s log; aim below 8)');
    console.log('report: web first-frame-s ' + seconds.toFixed(2) + ' (navigation to the first menu frame, headless Chromium drawing on the CPU)');
  } finally {
    await browser.close();
    await server.stop();
  }
})().catch((e) => { console.error('bench: web first visit failed: ' + e.message); process.exit(1); });
