// Starts the game on the page: sizes the canvas, waits for the file list and the fonts, loads the
// program, registers the offline cache, and offers window.skirmora for automation:
//   await skirmora.ready;  await skirmora.run('tap BtnNewGame')  -> the command's JSON line, or null
(function () {
  'use strict';
  var c_narrowest = 9 / 21; // width / height the game lays out for, from the tallest phone
  var c_widest = 3 / 4;     // to the widest portrait screen
  var c_maxHeight = 1920; // canvas pixels: a large desktop screen gains nothing above this
  var c_frameTimes = 1200;

  var params = new URLSearchParams(location.search);
  var meta = document.querySelector('meta[name="skirmora-highscore"]');
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var resolveReady;
  var sk = window.skirmora = {
    settings: {
      server: params.get('server') || (meta && meta.content) || '',
      lang: params.get('lang') || '',
      seed: params.get('seed') || '',
      replay: params.get('replay') || '',
      fast: params.get('fast') || '',
      debug: params.get('debug') || '',
    },
    replayRecord: '',   // the fetched record of ?replay=, base64
    replayResult: null, // the replay's result line, as an object, once it has ended
    files: null,
    queue: [],
    active: null,
    imagesPending: 0,
    screenshots: {},
    frames: 0,
    gameFrames: 0,    // frames the game itself ran (none while the page is hidden or out of focus)
    vibrations: [],   // buzzes asked for, in milliseconds (the tests read them)
    copied: '',       // the last text put on the clipboard
    installPrompt: null, // the browser's install offer, while it makes one
    firstFrameAt: 0,  // performance.now() of the first drawn frame
    frameTimes: [],   // milliseconds of game work of the latest frames
    ended: false,
    ready: new Promise(function (r) { resolveReady = r; }),
    // Queues one automation command; blank lines and comments answer null at once.
    run: function (command) {
      var line = String(command).trim();
      if (!line || line[0] === '#') return Promise.resolve(null);
      return new Promise(function (resolve) { sk.queue.push({command: line, resolve: resolve}); });
    },
    onFrame: function (ms, gameFrame) {
      if (gameFrame) sk.gameFrames++;
      if (sk.frames++ === 0) {
        sk.firstFrameAt = performance.now();
        status.style.display = 'none';
        resolveReady();
      }
      sk.frameTimes.push(ms);
      if (sk.frameTimes.length > c_frameTimes) sk.frameTimes.shift();
    },
    onEnded: function () {
      sk.ended = true;
      status.textContent = 'Skirmora has ended. Reload the page to play again.';
      status.style.display = 'block';
    },
  };

  // The canvas fills the room inside the safe-area insets (the body's padding) at the room's own
  // shape, as far as the game holds it.
  function fit() {
    var style = getComputedStyle(document.body);
    var vw = Math.max(1, window.innerWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight));
    var vh = Math.max(1, window.innerHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom));
    var aspect = Math.min(c_widest, Math.max(c_narrowest, vw / vh));
    var w = Math.min(vw, vh * aspect), h = w / aspect;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    var scale = Math.min(window.devicePixelRatio || 1, c_maxHeight / h);
    // Setting a size clears the canvas even when it stays the same, and the game redraws only
    // frames that changed: set it only when it changes.
    var cw = Math.max(1, Math.round(w * scale)), ch = Math.max(1, Math.round(h * scale));
    if (canvas.width !== cw) canvas.width = cw;
    if (canvas.height !== ch) canvas.height = ch;
  }
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);

  // ?replay=URL plays a run record from this site or from a highscore service that allows any
  // page to read it (CORS); only http(s), no cookies sent, and the game checks the record before it
  // plays, as any other.
  var c_replayMaxBytes = 1 << 20;
  function fetchReplay() {
    if (!sk.settings.replay || sk.settings.replay === 'best') return Promise.resolve();
    var url;
    try { url = new URL(sk.settings.replay, location.href); } catch (err) { url = null; }
    if (!url || (url.protocol !== 'http:' && url.protocol !== 'https:')) {
      console.warn('page: a replay comes over http or https only, not ' + (url ? url.protocol : 'that address'));
      return Promise.resolve();
    }
    var here = url.origin === location.origin;
    return fetch(url.href, {mode: here ? 'same-origin' : 'cors', credentials: here ? 'same-origin' : 'omit',
                            cache: 'no-store'}).then(function (r) {
      if (!r.ok) throw new Error('the record answered ' + r.status);
      return r.arrayBuffer();
    }).then(function (buffer) {
      if (buffer.byteLength > c_replayMaxBytes) throw new Error('the record is larger than 1 MiB');
      var bytes = new Uint8Array(buffer), text = '';
      for (var i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      sk.replayRecord = btoa(text);
    }).catch(function (err) { console.warn('page: cannot fetch the replay: ' + err.message); });
  }

  var prepared = Promise.all([
    fetch('files.json').then(function (r) { return r.json(); }).then(function (m) { sk.files = m; }),
    fetchReplay(),
    document.fonts.load('16px SkirmoraSans', 'Skirmora'),
    document.fonts.load('16px SkirmoraCJK', '\u4e2d'),
  ]).catch(function (err) { console.warn('page: ' + err.message); });

  window.Module = {
    canvas: canvas,
    // The program waits for the sprite list and the fonts; its own download runs meanwhile.
    preRun: [function () {
      Module.addRunDependency('page');
      prepared.then(function () { Module.removeRunDependency('page'); });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  var script = document.createElement('script');
  script.src = 'skirmora.js';
  document.body.appendChild(script);

  // Installing as an app: the browser's offer is kept for the menu's own button, which shows only
  // while there is one (never once installed).
  window.addEventListener('beforeinstallprompt', function (e) {
    e.preventDefault();
    sk.installPrompt = e;
  });
  window.addEventListener('appinstalled', function () { sk.installPrompt = null; });

  // The offline cache fills itself once the game has started, so its downloads do not hold up the
  // program's on a slow line.
  if ('serviceWorker' in navigator && !params.has('nocache')) {
    sk.ready.then(function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('page: no offline cache: ' + err.message);
      });
    });
  }
})();
