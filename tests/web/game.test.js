// The browser build played in headless Chromium as a landscape phone (915 x 412 CSS pixels at
// 2.625, touch, a phone's user agent) against a real topple-server --web on 127.0.0.1. The tests
// run in order on one player's profile; sharing takes a second, fresh profile.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');

const SHOTS = path.join(h.ROOT, 'docs/screenshots');
let server, dataFolder, browser, game;

// Chrome's notes that a touch handler could not cancel an event the DevTools protocol sent as
// not cancelable; they are the test's touches, not the game's faults.
const isTouchNote = (text) => /^Ignored attempt to cancel a touch/.test(text);
const gameErrors = () => game.errors.filter((e) => !isTouchNote(e));

const active = (d, name) => d.entities.some((e) => e.name === name && e.active);
const textOf = (d, name) => (d.entities.find((e) => e.name === name && e.active) || {}).text;
const score = (d) => Number(/^\d+/.exec(textOf(d, 'ScoreText') || '0')[0]);

// The caption of an active entity, on the text child that follows it.
const captionOf = (d, name) => {
  const at = d.entities.findIndex((e) => e.name === name && e.active);
  const label = at < 0 ? undefined : d.entities.slice(at + 1).find((e) => e.name === 'Text');
  return label ? label.text : '';
};
// The save panel's name as its field shows it.
const fieldText = (d) => captionOf(d, 'BuildingSaveName');
// The Build Scene's library, as its load panel lists it.
async function libraryNames() {
  await game.tap('OpenLoadButton');
  const d = await game.waitFor('the library', (x) => active(x, 'LoadPanel') && active(x, 'Building0'), 10);
  return d.entities.filter((e) => /^Building\d+$/.test(e.name) && e.active).map((e) => captionOf(d, e.name));
}
// The Build Scene, opened from the menu, with its instructions closed.
async function openBuildScene(g) {
  await g.load();
  await g.waitScene('Menu');
  await g.tap('BuildButton');
  await g.waitScene('Build Scene');
  await h.sleep(500);
  if (active(await g.dump(), 'InstructionCloseButton')) await g.tap('InstructionCloseButton');
}

// The canvas's backing store, its box in device pixels and the size the game draws at.
const canvasSizes = () => game.page.evaluate(() => {
  const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
  const line = window.topple.log.find((l) => /^\[info\] Canvas /.test(l));
  return { store: [c.width, c.height], box: [Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio)],
           game: line && /Canvas (\d+) x (\d+)/.exec(line).slice(1).map(Number) };
});
// A screenshot for docs/screenshots, the phone's whole screen.
const shoot2400 = async (name) => {
  const size = await game.screenshot(path.join(SHOTS, name));
  assert.deepEqual(size, h.SCREEN);
};

// One finger on the joystick, nudged up; a second holds shoot for 0.9 s of game time (the
// charge grows with game time, which slow software-drawn frames stretch), then both lift.
async function shoot() {
  const stick = await game.centre('Joystick');
  const button = await game.centre('ShootButton');
  await game.down(1, stick);
  await game.move(1, { x: stick.x + 2, y: stick.y - 6 });
  await game.down(2, button);
  const start = (await game.dump()).time;
  await game.waitFor('the charge', (d) => d.time >= start + 0.9, 30);
  await game.up(2);
  await game.up(1);
}

before(async () => {
  dataFolder = h.tempFolder('server');
  server = await h.startServer(dataFolder);
  browser = await h.launchBrowser(h.tempFolder('player'));
  game = await h.openGame(browser, server.url);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

test('the page loads and the main menu shows with no error on the console', async () => {
  await game.load();
  const d = await game.waitScene('Menu');
  const screens = await game.page.evaluate(() => ({
    loading: !document.getElementById('loading').classList.contains('hidden'),
    turn: !document.getElementById('turn').classList.contains('hidden'),
  }));
  // One pixel of the store to one of the screen (915 x 412 at 2.625: 2402 x 1082), and the game
  // draws all of it.
  const sizes = await canvasSizes();
  assert.deepEqual(sizes.store, sizes.box, JSON.stringify(sizes));
  assert.deepEqual(sizes.game, sizes.store, JSON.stringify(sizes));
  assert.equal(screens.loading, false, 'the loading screen is gone');
  assert.equal(screens.turn, false, 'no turn overlay in landscape');
  assert.ok(active(d, 'PlayButton') && active(d, 'BuildButton'));
  // A page cannot quit: the menu has no quit control.
  assert.equal(active(d, 'QuitButton'), false);
  await h.sleep(500);
  assert.deepEqual(gameErrors(), []);
  assert.deepEqual(d.log.filter((l) => l.level === 'error'), []);
  await shoot2400('web-menu.png');
});

test('a drive script of the desktop suites plays in the page', async () => {
  const text = fs.readFileSync(path.join(h.ROOT, 'tests/game/menu/scripts/play_first_level.drive'), 'utf8');
  const result = await game.page.evaluate((t) => window.topple.drive(t + '\ndump\n'), text);
  assert.equal(result.passed, true, result.message);
  assert.equal(result.dumps.length, 1);
  assert.equal(result.dumps[0].scene, 'Level1');
  const broken = await game.page.evaluate(() => window.topple.drive('expect-scene Nowhere\n'));
  assert.equal(broken.passed, false);
  assert.match(broken.message, /Nowhere/);
});

test('one finger holds the joystick while a second holds shoot: a ball fires and the score rises', async () => {
  await game.load();
  await game.waitScene('Menu');
  await game.tap('PlayButton');
  await game.waitScene('Level1');
  await h.sleep(1000);
  const before = await game.dump();
  assert.equal(score(before), 0);
  await shoot();
  const hit = await game.waitFor('the score to rise', (d) => score(d) > 0, 60);
  const flying = hit.entities.filter((e) => e.name === 'Ball(Clone)' && e.active && e.position.some((v) => v !== 0));
  assert.ok(flying.length >= 1, 'a ball is out');
  await h.sleep(700);
  await shoot2400('web-level1-hit.png');
});

test('level 1 won, a reload keeps the progress: the map shows level 2 open', async () => {
  const won = (d) => /Level Complete/.test(textOf(d, 'LevelEndMessageText') || '');
  for (let i = 0; i < 4 && !won(await game.dump()); i++) {
    await shoot();
    // Three seconds of game time for the blocks to fall.
    const start = (await game.dump()).time;
    await game.waitFor('the blocks to settle', (d) => won(d) || d.time >= start + 3, 60);
  }
  await game.waitFor('the level to be won', won, 60);
  // The browser's storage has the change once the loader has copied the folder back.
  await game.page.waitForFunction('window.topple.storageSaves > 0', { timeout: 10000 });
  await h.sleep(500);
  await game.load();
  await game.waitScene('Menu');
  await game.tap('PlayButton');
  await game.waitScene('SelectLevel');
  await game.tap('LevelButton2');
  await game.waitScene('Level2');
  assert.deepEqual(gameErrors(), []);
});

test('in portrait the turn-your-phone overlay shows; turned back, the game is where it was', async () => {
  const before = await game.dump();
  await game.page.setViewport(h.PORTRAIT);
  await game.page.waitForFunction(() => !document.getElementById('turn').classList.contains('hidden'), { timeout: 5000 });
  await game.page.setViewport(h.PHONE.viewport);
  await game.page.waitForFunction(() => document.getElementById('turn').classList.contains('hidden'), { timeout: 5000 });
  await h.sleep(500);
  const after = await game.dump();
  assert.equal(after.scene, before.scene);
  assert.ok(after.frame > before.frame, 'it kept running');
  const sizes = await canvasSizes();
  assert.deepEqual(sizes.store, sizes.box, JSON.stringify(sizes));
});

test('a building saved in the Build Scene is listed by Online in a fresh profile and rebuilt there', async () => {
  await openBuildScene(game);
  const height = await game.page.evaluate(() => document.getElementById('canvas').height);
  const css = async (x, y, z) => {
    const p = await game.page.evaluate((a, b, c) => window.topple.screenPoint(a, b, c), x, y, z);
    return { x: p[0] / h.PHONE.viewport.deviceScaleFactor, y: (height - p[1]) / h.PHONE.viewport.deviceScaleFactor };
  };
  // The editor's cells: column a, row i at (a - 4.405, 0, 1.15 i - 4.295); new cubes start at (5, 3).
  const cell = (a, i) => css(a - 4.405, 0, 1.15 * i - 4.295);
  const start = await cell(5, 3);
  for (const target of [await cell(5, 5), await cell(7, 5)]) {
    await game.tap('CubeButton');
    await h.sleep(300);
    await game.down(0, start);
    for (let k = 1; k <= 8; k++) {
      await game.move(0, { x: start.x + (target.x - start.x) * k / 8, y: start.y + (target.y - start.y) * k / 8 });
      await h.sleep(30);
    }
    await game.up(0);
    await h.sleep(200);
  }
  await game.tap('Place');
  const placed = (d) => d.entities.filter((e) => e.tag === 'placed' && e.active);
  await game.waitFor('two cubes placed', (d) => placed(d).length === 2, 10);
  await shoot2400('web-build.png');

  await game.tap('OpenSaveButton');
  // The name as a phone's keyboard types it, into the page's text input, which takes the focus
  // once the game's field has it: words composed a letter at a time and committed (a slip put
  // right inside a word), a space, and a letter too many taken back; then the keyboard's Enter.
  await game.tap('BuildingSaveName');
  await game.page.waitForFunction(() => document.activeElement === document.getElementById('text'), { timeout: 10000 });
  const compose = async (word) => {
    for (const part of word) {
      await game.cdp.send('Input.imeSetComposition', { text: part, selectionStart: part.length, selectionEnd: part.length });
    }
    await game.cdp.send('Input.insertText', { text: word.at(-1) });
  };
  await compose(['W', 'We', 'Web']);
  await game.cdp.send('Input.insertText', { text: ' ' });
  await compose(['H', 'Hp', 'H', 'Ho', 'Hou', 'Hous', 'House', 'Houses']);
  await game.page.evaluate(() => {
    const input = document.getElementById('text');
    input.value = input.value.slice(0, -1);
    input.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }));
  });
  await game.waitFor('the name in its field', (d) => fieldText(d) === 'Web House', 10);
  await game.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
  await game.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
  // Enter ends the editing: the field lets go, and so does the page's input.
  await game.page.waitForFunction(() => document.activeElement !== document.getElementById('text'), { timeout: 10000 });
  assert.equal(fieldText(await game.dump()), 'Web House');
  await game.tap('SaveButton');
  await game.waitFor('the upload', (d) => d.log.some((l) => /name list merged/.test(l.text)), 180);
  assert.ok(fs.existsSync(path.join(dataFolder, 'building|Web House.bin')), 'the server stored it');
  // What was saved: the placed elements as they stand once the save is done (placing may still
  // have lifted one out of another after the drag).
  const built = placed(await game.dump());
  assert.deepEqual(await libraryNames(), ['Web House'], 'the library lists it');

  // Another player: a fresh profile, nothing stored.
  const otherBrowser = await h.launchBrowser(h.tempFolder('second'));
  try {
    const other = await h.openGame(otherBrowser, server.url);
    await openBuildScene(other);
    await other.tap('OnlineButton');
    // The list shows as soon as its download has ended (the game waits for the request, not for
    // set times); the limit leaves room for a slow machine's software-drawn frames.
    await other.waitFor('the shared list', (d) => d.log.some((l) => /Shared buildings listed/.test(l.text)), 180);
    const listed = await other.dump();
    // The list's first button, its caption on the text child that follows it.
    const first = listed.entities.findIndex((e) => e.name === 'Shared0' && e.active);
    assert.ok(first >= 0, 'a shared building is listed');
    const caption = listed.entities.slice(first + 1).find((e) => e.active && typeof e.text === 'string');
    assert.equal(caption && caption.text, 'Web House');
    await other.tap('Shared0');
    const rebuilt = await other.waitFor('the building', (d) => d.log.some((l) => /Loaded the shared building/.test(l.text)), 180);
    // Each element comes back as a clone of its template, in its shape, where it stood. The clones
    // have bodies, and the page runs frames between the load and the dump: a clone has settled
    // onto what it stands on by a few millimetres by then (a cell is 1.15 wide).
    const cubes = rebuilt.entities.filter((e) => e.name === 'cube(Clone)' && e.active);
    assert.equal(cubes.length, built.length);
    for (const b of built) {
      assert.ok(cubes.some((c) => c.position.every((v, i) => Math.abs(v - b.position[i]) < 0.01)),
        'a cube at ' + b.position + ' among ' + JSON.stringify(cubes.map((c) => c.position)));
    }
    assert.deepEqual(other.errors.filter((e) => !isTouchNote(e)), []);
  } finally {
    await otherBrowser.close();
  }
});

test('a building saved on this phone is still in its library after a reload', async () => {
  await openBuildScene(game);
  assert.deepEqual(await libraryNames(), ['Web House']);
  assert.deepEqual(gameErrors(), []);
});

test('the loading bar counts the wasm as it arrives, not only the data package', async () => {
  const fresh = await h.launchBrowser(h.tempFolder('loading'));
  try {
    const page = await fresh.newPage();
    await page.emulate(h.PHONE);
    // The data package is held back: what the bar shows meanwhile is the wasm's share.
    await page.setRequestInterception(true);
    let held;
    page.on('request', (r) => { if (/\.data$/.test(new URL(r.url()).pathname)) held = r; else r.continue(); });
    await page.goto(server.url + '?offline=no', { waitUntil: 'load' });
    const bytes = (end) => fs.statSync(path.join(h.PAGE, fs.readdirSync(h.PAGE).find((f) => f.endsWith(end)))).size;
    const share = Math.round(100 * bytes('.wasm') / (bytes('.wasm') + bytes('.data')));
    const bar = () => page.evaluate(() => parseFloat(document.getElementById('progress').style.width) || 0);
    await page.waitForFunction((s) => parseFloat(document.getElementById('progress').style.width) >= s,
      { timeout: 30000, polling: 50 }, share);
    assert.equal(await bar(), share);
    assert.ok(held, 'the data package was asked for');
    await held.continue();
    await page.waitForFunction('window.topple.firstFrame', { timeout: 90000, polling: 100 });
  } finally {
    await fresh.close();
  }
});

test('a new build replaces the old one at the next visit: its page, loader, files and worker', async () => {
  // This build, and the next one: the same game with another loader, so every name and the
  // worker's cache differ.
  const folder = h.tempFolder('builds');
  const live = path.join(folder, 'page');
  fs.cpSync(h.PAGE, live, { recursive: true });
  const source = path.join(folder, 'source');
  fs.cpSync(path.join(h.ROOT, 'web'), path.join(source, 'web'), { recursive: true });
  fs.symlinkSync(path.join(h.ROOT, 'content'), path.join(source, 'content'));
  fs.appendFileSync(path.join(source, 'web/topple-page.js'), "window.toppleLoaderOf = 'the next build';\n");
  execFileSync('bash', [path.join(source, 'web/make-page'), path.join(h.PAGE, '../out'), source, path.join(folder, 'next')]);
  const hashOf = (page) => /const CACHE = 'topple-([0-9a-f]{12})'/.exec(fs.readFileSync(path.join(page, 'sw.js'), 'utf8'))[1];
  const [first, next] = [hashOf(live), hashOf(path.join(folder, 'next'))];
  assert.notEqual(first, next);

  const own = await h.startServer(h.tempFolder('builds-server'), live);
  const browser2 = await h.launchBrowser(h.tempFolder('builds-player'));
  try {
    const player = await h.openGame(browser2, own.url);
    await player.load();
    await player.waitOffline();
    fs.renameSync(live, path.join(folder, 'first'));
    fs.renameSync(path.join(folder, 'next'), live);
    await h.sleep(1100);  // the server lists the folder again at most once a second
    await player.load();
    await player.waitScene('Menu');
    const seen = await player.page.evaluate(() => ({
      build: window.topple.build, loader: window.toppleLoaderOf,
      files: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
    }));
    assert.equal(seen.build, next);
    assert.equal(seen.loader, 'the next build', 'the page runs the next build\'s loader');
    const ofBuilds = seen.files.filter((f) => /-[0-9a-f]{12}\./.test(f));
    assert.ok(ofBuilds.length >= 4 && ofBuilds.every((f) => f.includes(next)), JSON.stringify(seen.files));
    // The next build's worker takes over and drops the first build's files.
    await player.page.waitForFunction(async (n) => (await caches.keys()).join() === 'topple-' + n,
      { timeout: 60000, polling: 200 }, next);
    assert.deepEqual(player.errors.filter((e) => !isTouchNote(e)), []);
  } finally {
    await browser2.close();
    await own.stop();
  }
});

test('a browser that refuses storage gets a warning in the log, and the game plays on', async () => {
  const refusing = await h.launchBrowser(h.tempFolder('refusing'));
  try {
    const page = await refusing.newPage();
    await page.emulate(h.PHONE);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get: () => undefined });
    });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction('window.topple && window.topple.firstFrame && window.topple.dump().scene === "Menu"',
      { timeout: 90000, polling: 200 });
    const d = await page.evaluate(() => window.topple.dump());
    assert.equal(d.scene, 'Menu');
    assert.ok(d.log.some((l) => l.level === 'warning' && /^Browser storage: /.test(l.text)),
      d.log.map((l) => l.text).join('\n'));
    assert.deepEqual(errors, []);
  } finally {
    await refusing.close();
  }
});

test('after the first visit, with the server stopped, a reload still starts the game', async () => {
  await game.waitOffline();
  await server.stop();
  await game.load();
  await game.waitScene('Menu');
  assert.deepEqual(gameErrors(), []);
});
