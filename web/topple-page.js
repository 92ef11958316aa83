// The page's loader: checks for WebGL 2, downloads the game's wasm and shows the loading screen
// with the bytes of the wasm and the data package as they arrive, sizes the canvas in device
// pixels, keeps the page still under the fingers, asks for full screen and landscape on the first
// tap, shows the turn-your-phone overlay in portrait, starts the sound on the first gesture, and
// hands the page's address to the game as its command line.
// Tests read window.topple: the game's log lines, whether the first frame is drawn, dump(),
// drive(text) and screenPoint(x, y, z).
(function () {
  'use strict';
  var build = document.currentScript.dataset.build;
  // The build's wasm and data package in bytes (as they arrive, uncompressed).
  var sizes = document.currentScript.dataset.bytes.split(' ').map(Number);
  var canvas = document.getElementById('canvas');
  var $ = function (id) { return document.getElementById(id); };
  var params = new URLSearchParams(location.search);

  var topple = window.topple = {
    build: build, log: [], errors: [], firstFrame: false, firstFrameMs: 0,
    dump: function () { return JSON.parse(Module.UTF8ToString(Module._topple_dump())); },
    // A drive script's text played on the running game; its result with the dumps.
    drive: function (text) {
      var bytes = Module.lengthBytesUTF8(text) + 1, at = Module._malloc(bytes);
      Module.stringToUTF8(text, at, bytes);
      try { return JSON.parse(Module.UTF8ToString(Module._topple_drive(at))); } finally { Module._free(at); }
    },
    screenPoint: function (x, y, z) {
      return JSON.parse(Module.UTF8ToString(Module._topple_screen_point(x, y, z)));
    },
    storageSaves: 0
  };

  function fail(reason) {
    $('reason').textContent = reason;
    $('failed').classList.remove('hidden');
    $('loading').classList.add('hidden');
  }

  // Large screens at high ratios cost more pixels than a phone's GPU fills at 60 frames a
  // second: the backing store is capped at this ratio (the game's own code reads this value).
  var maxRatio = 3;
  var deviceRatio = window.devicePixelRatio || 1;
  if (deviceRatio > maxRatio) {
    Object.defineProperty(window, 'devicePixelRatio', { get: function () { return maxRatio; } });
  }

  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    fail('This browser offers no WebGL 2, which the game draws with. ' +
         'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.');
    return;
  }

  if ('serviceWorker' in navigator && params.get('offline') !== 'no') {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('Topple: no offline copy (' + e + ')');
    });
  }

  // No page gestures over the game: scrolling, pinching, double-tap zoom, long-press menus. The
  // page's text input (text-input.js) keeps its own, so a phone's keyboard and caret work there.
  var textInput = $('text');
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (e.cancelable && e.target !== textInput) e.preventDefault();
    }, { passive: false });
  });

  // The canvas's backing store is its box in device pixels, rounded: one pixel of the store to
  // one of the screen. The game calls this before each frame.
  function sizeCanvas() {
    var box = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(box.width * ratio)), height = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
  }

  // The loading bar: the wasm's bytes and the data package's, as they arrive.
  var loading = { wasm: [0, sizes[0]], data: [0, sizes[1]] };
  function showLoading(part, loaded, total) {
    loading[part] = [loaded, total];
    var done = loading.wasm[0] + loading.data[0], whole = loading.wasm[1] + loading.data[1];
    $('progress').style.width = Math.min(100, Math.round(100 * done / whole)) + '%';
    $('status').textContent = 'Loading… ' + (done / 1048576).toFixed(1) + ' MB';
  }

  // The wasm, fetched here so that its bytes are counted as they stream into the compiler.
  function instantiateWasm(imports, receive) {
    fetch(Module.locateFile('topple.wasm'), { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      var reader = response.body.getReader(), got = 0;
      var counted = new ReadableStream({
        pull: function (into) {
          return reader.read().then(function (part) {
            if (part.done) { into.close(); return; }
            got += part.value.length;
            showLoading('wasm', got, loading.wasm[1]);
            into.enqueue(part.value);
          });
        }
      });
      return WebAssembly.instantiateStreaming(
        new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }), imports);
    }).then(function (result) {
      receive(result.instance, result.module);
    }, function (e) {
      fail('The game could not be downloaded (' + e.message + '). Check the connection and reload.');
    });
    return {};  // the exports come through receive
  }

  // The first gesture: full screen, landscape, and the sound (browsers refuse sound before one).
  var gestured = false;
  function firstGesture() {
    resumeSound();
    if (gestured) return;
    gestured = true;
    var root = document.documentElement;
    var mobile = matchMedia('(pointer: coarse)').matches;
    if (mobile && root.requestFullscreen && !document.fullscreenElement && !params.has('windowed')) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () { /* the browser declined; the overlay still asks */ });
    }
  }
  function resumeSound() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, firstGesture, { capture: true });
  });

  // Portrait: the game is made for landscape, so the overlay asks to turn (the game keeps running
  // under it, and is where it was once turned back).
  function layout() {
    var portrait = window.innerHeight > window.innerWidth;
    $('turn').classList.toggle('hidden', !portrait);
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  layout();

  // The command line: ?level=N, ?scene=NAME, ?seed=N; ?server=ADDRESS for another sharing server.
  var args = [];
  ['level', 'scene', 'seed'].forEach(function (name) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  });

  var files = {};
  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    toppleServer: params.get('server') || '',
    locateFile: function (path) { return path.replace(/^topple\./, 'topple-' + build + '.'); },
    print: function (text) { topple.log.push(text); console.log(text); },
    printErr: function (text) {
      topple.log.push(text);
      if (/^\[error\]/.test(text)) { topple.errors.push(text); console.error(text); } else console.log(text);
    },
    instantiateWasm: instantiateWasm,
    setStatus: function (text) {
      // "Downloading data... (loaded/total)" from the data package, then "" when it is running.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) showLoading('data', Number(m[1]), Number(m[2]));
    },
    monitorRunDependencies: function () {},
    toppleFirstFrame: function () {
      topple.firstFrame = true;
      topple.firstFrameMs = performance.now();
      $('loading').classList.add('hidden');
    },
    toppleSizeCanvas: sizeCanvas,
    toppleFailed: fail,
    toppleStorageSaved: function () { topple.storageSaves++; },
    onAbort: function (what) { fail('The game stopped: ' + what); }
  };
  window.addEventListener('error', function (e) { topple.errors.push(String(e.message)); });

  var script = document.createElement('script');
  script.src = 'topple-' + build + '.js';
  script.onerror = function () { fail('The game could not be downloaded. Check the connection and reload.'); };
  document.body.appendChild(script);
})();
