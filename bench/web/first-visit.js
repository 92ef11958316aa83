// The browser build's first visit as a phone on a fresh profile, against a real topple-server
// --web on 127.0.0.1: the bytes it downloads (compressed as served) and the seconds from
// navigation to the first drawn menu frame. Prints two report lines.
'use strict';
const h = require('../../tests/web/harness.js');

(async () => {
  const server = await h.startServer(h.tempFolder('bench-server'));
  const browser = await h.launchBrowser(h.tempFolder('bench-profile'));
  try {
    const game = await h.openGame(browser, server.url);
    let bytes = 0;
    await game.cdp.send('Network.enable');
    game.cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await game.load();
    await game.waitScene('Menu');
    const seconds = await game.page.evaluate(() => window.topple.firstFrameMs / 1000);
    // The service worker's copy of the build is made once the page has it.
    await game.page.waitForFunction(async () => (await caches.keys()).includes('topple-' + window.topple.build),
      { timeout: 60000, polling: 200 });
    await h.sleep(500);
    console.log('report: web first-visit-mb ' + (bytes / 1048576).toFixed(2) + ' (what the page downloads, compressed as served; aim below 8)');
    console.log('report: web first-frame-s ' + seconds.toFixed(2) + ' (navigation to the first menu frame, headless Chromium drawing on the CPU)');
  } finally {
    await browser.close();
    await server.stop();
  }
})().catch((e) => { console.error('bench: web first visit failed: ' + e.message); process.exit(1); });
