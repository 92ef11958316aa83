// What the browser tests share: a real topple-server serving the browser build on 127.0.0.1, and
// headless Chromium profiles with a phone's screen, touch and user agent, driven through the page's
// test hooks (window.topple: the game's log, its first frame, dump()).
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '../..');
const SERVER = process.env.TOPPLE_SERVER || path.join(ROOT, 'build/server/topple-server');
const PAGE = process.env.TOPPLE_WEB_PAGE || path.join(ROOT, 'build-web/page');
const CHROMIUM = process.env.TOPPLE_CHROMIUM || '/usr/bin/chromium';

// A landscape phone of 2400 x 1080 device pixels at 2.625. Its screen is 914.3 x 411.4 CSS pixels;
// Chromium's emulation takes whole CSS pixels, 915 x 412, which hold 2401.875 x 1081.5 device
// pixels, so the page's canvas is 2402 x 1082 here and screenshots show the phone's 2400 x 1080.
const SCREEN = { width: 2400, height: 1080 };
const PHONE = {
  viewport: { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36',
};
const PORTRAIT = { ...PHONE.viewport, width: 412, height: 915, isLandscape: false };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The server on a free port with a fresh data folder, serving the build's page (or another page
// folder); resolves once it names its port.
async function startServer(dataFolder, page = PAGE) {
  const child = spawn(SERVER, ['--host', '127.0.0.1', '--port', '0', '--data', dataFolder, '--web', page],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server named no port in 10 s:\n' + output)), 10000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(output);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error('the server ended (' + code + '):\n' + output)); });
  });
  return {
    url: 'http://127.0.0.1:' + port + '/',
    port,
    log: () => output,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.on('exit', () => resolve());
      child.kill('SIGTERM');
    }),
  };
}

// A browser with its own profile folder (its own storage, cache and service workers).
async function launchBrowser(profileFolder) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, userDataDir: profileFolder, args, protocolTimeout: 120000 });
}

// A page of the game: the phone profile, console errors collected, fingers through the
// DevTools protocol (each touch point its own finger).
async function openGame(browser, url) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  const game = { page, errors: [], cdp: await page.createCDPSession(), touches: new Map() };
  page.on('console', (m) => { if (m.type() === 'error') game.errors.push(m.text()); });
  page.on('pageerror', (e) => game.errors.push(String(e)));
  game.load = async (address = url) => {
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForFunction('window.topple && window.topple.firstFrame', { timeout: 90000, polling: 100 });
  };
  game.dump = () => page.evaluate(() => window.topple.dump());
  game.waitFor = async (what, test, seconds = 30) => {
    const end = Date.now() + seconds * 1000;
    let last;
    while (Date.now() < end) {
      last = await game.dump();
      if (test(last)) return last;
      await sleep(100);
    }
    throw new Error('gave up waiting for ' + what + ' (scene ' + (last && last.scene) + ')');
  };
  game.waitScene = (name, seconds) => game.waitFor('the scene ' + name, (d) => d.scene === name, seconds);
  // An active entity's rectangle centre in CSS pixels (dump rectangles are device pixels, y up).
  // Waits (up to 10 s) for the entity to be active: a panel opened by a tap shows a frame later.
  game.centre = async (name) => {
    const d = await game.waitFor('an active ' + name, (x) => x.entities.some((e) => e.name === name && e.active && e.rect), 10);
    const e = d.entities.find((x) => x.name === name && x.active && x.rect);
    const ratio = PHONE.viewport.deviceScaleFactor;
    const height = await page.evaluate(() => document.getElementById('canvas').height);
    return { x: (e.rect[0] + e.rect[2] / 2) / ratio, y: (height - (e.rect[1] + e.rect[3] / 2)) / ratio };
  };
  const send = (type) => game.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: [...game.touches.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
  game.down = async (id, p) => { game.touches.set(id, p); await send('touchStart'); };
  game.move = async (id, p) => { game.touches.set(id, p); await send('touchMove'); };
  game.up = async (id) => {
    const p = game.touches.get(id);
    game.touches.delete(id);
    // The protocol releases the points a touch event no longer lists; touchEnd lists none.
    if (game.touches.size > 0) await send('touchMove');
    else await game.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return p;
  };
  // The phone's screen as a PNG file, 2400 x 1080 device pixels from the top left; resolves to
  // the size the file's header gives. It goes through the page's own DevTools session, which
  // holds the phone's emulation (a capture through another one ends it).
  game.screenshot = async (file) => {
    const ratio = PHONE.viewport.deviceScaleFactor;
    const shot = await page._client().send('Page.captureScreenshot', {
      format: 'png', captureBeyondViewport: false,
      clip: { x: 0, y: 0, width: SCREEN.width / ratio, height: SCREEN.height / ratio, scale: 1 },
    });
    const png = Buffer.from(shot.data, 'base64');
    fs.writeFileSync(file, png);
    return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
  };
  // Resolves once this build's service worker controls the page and has every file cached.
  game.waitOffline = () => page.waitForFunction(async () => navigator.serviceWorker.controller &&
    (await caches.keys()).includes('topple-' + window.topple.build), { timeout: 60000, polling: 200 });
  game.tap = async (name) => {
    const p = await game.centre(name);
    await game.down(0, p);
    await sleep(120);
    await game.up(0);
    await sleep(120);
  };
  return game;
}

function tempFolder(label) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'topple-web-' + label + '-'));
}

module.exports = { ROOT, PAGE, SCREEN, PHONE, PORTRAIT, sleep, startServer, launchBrowser, openGame, tempFolder };
