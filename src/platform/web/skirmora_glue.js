// The browser side of the web backends: canvas drawing, pointer, WebAudio, localStorage, fetch and
// the page's automation queue. The C++ side declares these in platform/web/WebGlue.h; strings cross
// as UTF-8 pointers, and strings handed back are malloc'd (the caller frees them).
mergeInto(LibraryManager.library, {
  $SK: {
    canvas: null,
    ctx: null,
    images: [],       // id -> {img, state: 0 loading, 1 ready, -1 failed, tints: Map}
    tintCount: 0,
    clipped: false,   // a clip rectangle is saved on the context (skirmora_clip)
    imageEpoch: 0,    // images arrived or failed so far: a frame drawn before may now look different
    vignette: null,   // the darkening layer, drawn once at 256 x 256 and stretched
    fontFamily: 'SkirmoraSans, SkirmoraCJK, sans-serif',
    pointer: [],      // raw pointer events for PointerTracker: [kind, id, buttons, x, y, flags]
    keys: [],         // key codes pressed since the last take: 1 Escape, 2 Back (see WebWindow)
    audio: null,      // {ctx, master, musicGain, clips: Map name -> {buffer, state, waiters}, music}
    // Results by request id in a plain object: the library's objects are written out as text when
    // the page is built, and a Map would arrive as an empty object without its methods.
    http: {next: 1, done: [], results: {}},
    away: false,      // hidden or out of focus: no game frames, no sound
    awayCount: 0,     // times the page went away, so the loop can tell a gap from a slow frame
    files: [],        // files picked, each {name, contents, error}
    clipboard: [],    // texts read from the clipboard
    storage: 0,       // 0 not known, 1 kept, 2 may be cleared
    storageAsked: false,
    string: function(s) {
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    },
    page: function() { return (typeof window !== 'undefined' && window.skirmora) || {}; },
    // A refused storage write as the store tells it apart: 2 no room, 3 not allowed, 0 other.
    storeError: function(err) {
      var name = err && err.name;
      if (name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || (err && err.code === 22)) return 2;
      if (name === 'SecurityError') return 3;
      return 0;
    },
    init: function() {
      if (SK.ctx) return true;
      SK.canvas = Module['canvas'] || document.getElementById('canvas');
      if (!SK.canvas) return false;
      SK.ctx = SK.canvas.getContext('2d', {alpha: false});
      SK.ctx.imageSmoothingEnabled = true;
      SK.listen();
      return true;
    },
    // Queues a pointer event with its position in the canvas's own pixels, origin at the bottom left
    // as the game counts. Kinds and flags as WebWindow reads them.
    queuePointer: function(kind, e) {
      var r = SK.canvas.getBoundingClientRect();
      var sx = r.width > 0 ? SK.canvas.width / r.width : 1;
      var sy = r.height > 0 ? SK.canvas.height / r.height : 1;
      var q = SK.pointer;
      var flags = (e.isPrimary ? 1 : 0) | (e.pointerType === 'mouse' ? 2 : 0);
      var event = [kind, e.pointerId, e.buttons, (e.clientX - r.left) * sx,
                   SK.canvas.height - (e.clientY - r.top) * sy, flags];
      // Between two frames only a pointer's last move matters.
      var last = q.length ? q[q.length - 1] : null;
      if (kind === 2 && last && last[0] === 2 && last[1] === e.pointerId) q[q.length - 1] = event;
      else q.push(event);
      if (q.length > 1024) q.splice(0, q.length - 1024);
    },
    listen: function() {
      var c = SK.canvas;
      c.addEventListener('pointerdown', function(e) {
        SK.unlockAudio();
        if (e.button !== 2) {
          try { c.setPointerCapture(e.pointerId); } catch (err) {}
          e.preventDefault();
        }
        SK.queuePointer(1, e);
      });
      c.addEventListener('pointermove', function(e) { SK.queuePointer(2, e); });
      c.addEventListener('pointerup', function(e) { SK.queuePointer(3, e); });
      c.addEventListener('pointercancel', function(e) { SK.queuePointer(4, e); });
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', function(e) {
        SK.unlockAudio();
        if (e.key === 'Escape') { SK.keys.push(1); e.preventDefault(); }
        // Alt+Enter fills the screen; only a handler of the key itself may ask for that.
        if (e.key === 'Enter' && e.altKey) {
          e.preventDefault();
          if (document.fullscreenElement) document.exitFullscreen();
          else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
        }
      });
      // The back gesture steps back inside the game: an entry of our own catches it each time.
      if (window.history && window.history.pushState) {
        window.history.pushState({skirmora: 1}, '');
        window.addEventListener('popstate', function() {
          SK.keys.push(2);
          window.history.pushState({skirmora: 1}, '');
        });
      }
      // Typed characters for a replay's controls, until the game takes them.
      window.addEventListener('keydown', function(e) {
        if (!e.repeat && e.key.length === 1) SK.typed += e.key;
      });
      SK.watchAway();
      SK.checkStorage();
      // For the page's tests: whether the sound runs ("running", "suspended", or "none" yet).
      var page = SK.page();
      page.audioState = function() { return SK.audio ? SK.audio.ctx.state : 'none'; };
      page.isAway = function() { return SK.away; };
    },
    // The game holds still while the page is hidden or out of focus, and its sound is suspended at
    // once (a hidden tab may get no frame to do it in); both go on when the player is back.
    watchAway: function() {
      var hidden = false, blurred = false;
      var update = function() {
        var away = hidden || blurred;
        if (away === SK.away) return;
        SK.away = away;
        if (away) SK.awayCount++;
        // Whatever is held now may be let go where the page never hears of it.
        if (away) SK.pointer.push([5, -1, 0, 0, 0, 0]);
        var a = SK.audio;
        if (a) { if (away) a.ctx.suspend(); else a.ctx.resume(); }
      };
      document.addEventListener('visibilitychange', function() { hidden = document.visibilityState === 'hidden'; update(); });
      window.addEventListener('pagehide', function() { hidden = true; update(); });
      window.addEventListener('pageshow', function() { hidden = document.visibilityState === 'hidden'; update(); });
      window.addEventListener('blur', function() { blurred = true; update(); });
      window.addEventListener('focus', function() { blurred = false; update(); });
    },
    checkStorage: function() {
      var st = typeof navigator !== 'undefined' && navigator.storage;
      if (!st || !st.persisted) return;
      st.persisted().then(function(kept) { if (kept) SK.storage = 1; }).catch(function() {});
    },
    typed: '',
    css: function(r, g, b, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + a + ')'; },
    // The art multiplied by a colour, alpha kept: drawn once per (image, colour) into a canvas.
    tinted: function(entry, r, g, b) {
      var key = (r << 16) | (g << 8) | b;
      var t = entry.tints.get(key);
      if (t) return t;
      if (SK.tintCount > 4096) { // flashes and fades ask for many colours: start over now and then
        SK.images.forEach(function(e) { if (e) e.tints.clear(); });
        SK.tintCount = 0;
      }
      var img = entry.img;
      t = document.createElement('canvas');
      t.width = img.naturalWidth;
      t.height = img.naturalHeight;
      var c = t.getContext('2d');
      c.drawImage(img, 0, 0);
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
      c.fillRect(0, 0, t.width, t.height);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(img, 0, 0);
      entry.tints.set(key, t);
      SK.tintCount++;
      return t;
    },
    unlockAudio: function() {
      var a = SK.audioState();
      if (a && a.ctx.state === 'suspended' && !SK.away) a.ctx.resume();
    },
    audioState: function() {
      if (SK.audio) return SK.audio;
      var AC = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
      if (!AC) return null;
      var ctx = new AC();
      var master = ctx.createGain();
      master.connect(ctx.destination);
      var musicGain = ctx.createGain();
      musicGain.connect(master);
      SK.audio = {ctx: ctx, master: master, musicGain: musicGain, clips: new Map(), music: null,
                  musicName: ''};
      if (SK.away) ctx.suspend();
      return SK.audio;
    },
    // Calls a_then(buffer) once the clip is decoded; a missing clip is said once and never played.
    withClip: function(name, then) {
      var a = SK.audioState();
      if (!a) return;
      var clip = a.clips.get(name);
      if (!clip) {
        clip = {buffer: null, state: 0, waiters: []};
        a.clips.set(name, clip);
        fetch('assets/sounds/' + encodeURIComponent(name) + '.wav')
            .then(function(r) { if (!r.ok) throw new Error('HTTP ' + r.status); return r.arrayBuffer(); })
            .then(function(bytes) { return a.ctx.decodeAudioData(bytes); })
            .then(function(buffer) {
              clip.buffer = buffer;
              clip.state = 1;
              clip.waiters.forEach(function(w) { w(buffer); });
              clip.waiters = [];
            })
            .catch(function(err) {
              clip.state = -1;
              clip.waiters = [];
              console.warn('WebAudio: no clip ' + name + ' (' + err.message + '); it stays silent');
            });
      }
      if (clip.state === 1) then(clip.buffer);
      else if (clip.state === 0) clip.waiters.push(then);
    },
    startMusic: function() {
      var a = SK.audio;
      if (!a || !a.musicName || a.music) return;
      var name = a.musicName;
      SK.withClip(name, function(buffer) {
        if (a.musicName !== name || a.music) return;
        var src = a.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = true;
        src.connect(a.musicGain);
        src.start();
        a.music = src;
      });
    },
    stopMusic: function() {
      var a = SK.audio;
      if (!a) return;
      if (a.music) { try { a.music.stop(); } catch (err) {} a.music.disconnect(); }
      a.music = null;
    },
  },

  skirmora_canvas_width__deps: ['$SK'],
  skirmora_canvas_width: function() { return SK.init() ? SK.canvas.width : 0; },
  skirmora_canvas_height__deps: ['$SK'],
  skirmora_canvas_height: function() { return SK.init() ? SK.canvas.height : 0; },

  skirmora_frame_begin__deps: ['$SK'],
  skirmora_frame_begin: function(r, g, b) {
    if (!SK.init()) return;
    var page = SK.page();
    page.canvasFrames = (page.canvasFrames || 0) + 1;
    var c = SK.ctx;
    if (SK.clipped) { c.restore(); SK.clipped = false; }
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    c.fillRect(0, 0, SK.canvas.width, SK.canvas.height);
  },

  skirmora_image_epoch__deps: ['$SK'],
  skirmora_image_epoch: function() { return SK.imageEpoch; },
  skirmora_image_load__deps: ['$SK'],
  skirmora_image_load: function(url) {
    var entry = {img: new Image(), state: 0, tints: new Map()};
    var page = SK.page();
    page.imagesPending = (page.imagesPending || 0) + 1;
    entry.img.onload = function() { entry.state = 1; page.imagesPending--; SK.imageEpoch++; };
    entry.img.onerror = function() {
      entry.state = -1;
      SK.imageEpoch++;
      page.imagesPending--;
      console.warn('SpriteTextures: cannot load ' + entry.img.src);
    };
    entry.img.src = UTF8ToString(url);
    SK.images.push(entry);
    return SK.images.length - 1;
  },

  // 1 drawn, 0 still loading, -1 the file would not load (the caller draws a rectangle instead).
  skirmora_image_draw__deps: ['$SK'],
  skirmora_image_draw: function(id, r, g, b, a, ox, oy, xx, xy, yx, yy) {
    var entry = SK.images[id];
    if (!entry || entry.state !== 1) return entry ? entry.state : -1;
    var img = entry.img, w = img.naturalWidth, h = img.naturalHeight;
    if (w === 0 || h === 0) return 1;
    var src = (r === 255 && g === 255 && b === 255) ? img : SK.tinted(entry, r, g, b);
    var c = SK.ctx;
    c.setTransform(xx / w, xy / w, yx / h, yy / h, ox, oy);
    c.globalAlpha = a;
    c.drawImage(src, 0, 0);
    return 1;
  },

  skirmora_fill_quad__deps: ['$SK'],
  skirmora_fill_quad: function(r, g, b, a, x0, y0, x1, y1, x2, y2, x3, y3) {
    var c = SK.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.fillStyle = SK.css(r, g, b, a);
    c.beginPath();
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.lineTo(x2, y2);
    c.lineTo(x3, y3);
    c.closePath();
    c.fill();
  },

  skirmora_text_measure__deps: ['$SK'],
  skirmora_text_measure: function(text, px) {
    if (!SK.init()) return 0;
    var c = SK.ctx;
    c.font = px + 'px ' + SK.fontFamily;
    return c.measureText(UTF8ToString(text)).width;
  },

  // At (x, y) on the baseline, along the unit axis (ux, uy).
  skirmora_text_draw__deps: ['$SK'],
  skirmora_text_draw: function(text, px, r, g, b, a, x, y, ux, uy) {
    var c = SK.ctx;
    c.setTransform(ux, uy, -uy, ux, x, y);
    c.globalAlpha = 1;
    c.font = px + 'px ' + SK.fontFamily;
    c.textBaseline = 'alphabetic';
    c.textAlign = 'left';
    c.fillStyle = SK.css(r, g, b, a);
    c.fillText(UTF8ToString(text), 0, 0);
  },

  skirmora_clip__deps: ['$SK'],
  skirmora_clip: function(x, y, w, h) {
    var c = SK.ctx;
    if (SK.clipped) { c.restore(); SK.clipped = false; }
    if (w < 0) return;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.beginPath();
    c.rect(x, y, w, h);
    c.clip();
    SK.clipped = true;
  },

  skirmora_vignette__deps: ['$SK'],
  skirmora_vignette: function(alpha, size) {
    if (!SK.vignette) {
      var v = document.createElement('canvas');
      v.width = v.height = size;
      var vc = v.getContext('2d');
      var data = vc.createImageData(size, size);
      // Stretched over the screen, the circle becomes an ellipse that touches every edge.
      for (var i = 0; i < size * size; ++i) data.data[i * 4 + 3] = HEAPU8[alpha + i];
      vc.putImageData(data, 0, 0);
      SK.vignette = v;
    }
    var c = SK.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.drawImage(SK.vignette, 0, 0, SK.canvas.width, SK.canvas.height);
  },

  // Keeps the frame as a PNG data URL under the name, for the page's automation to collect.
  skirmora_screenshot__deps: ['$SK'],
  skirmora_screenshot: function(path) {
    if (!SK.init()) return 0;
    var page = SK.page();
    page.screenshots = page.screenshots || {};
    page.screenshots[UTF8ToString(path)] = SK.canvas.toDataURL('image/png');
    return 1;
  },

  skirmora_keys_take__deps: ['$SK'],
  skirmora_keys_take: function() {
    var k = SK.typed;
    SK.typed = '';
    return SK.string(k);
  },
  skirmora_title__deps: ['$SK'],
  skirmora_title: function(text) { document.title = UTF8ToString(text); },
  // The oldest pointer event's kind (0: none left), its pointer id, buttons, x, y and flags into out.
  skirmora_pointer_next__deps: ['$SK'],
  skirmora_pointer_next: function(out) {
    SK.init();
    var e = SK.pointer.shift();
    if (!e) return 0;
    for (var i = 1; i < 6; ++i) HEAPF64[(out >> 3) + i - 1] = e[i];
    return e[0];
  },

  skirmora_key_take__deps: ['$SK'],
  skirmora_key_take: function() {
    SK.init();
    return SK.keys.length ? SK.keys.shift() : 0;
  },

  skirmora_audio_play__deps: ['$SK'],
  skirmora_audio_play: function(name, volume) {
    var a = SK.audioState();
    if (!a) return;
    var asked = a.ctx.currentTime;
    SK.withClip(UTF8ToString(name), function(buffer) {
      // A clip that took long to arrive has missed its moment.
      if (a.ctx.currentTime - asked > 0.5) return;
      var src = a.ctx.createBufferSource();
      src.buffer = buffer;
      var gain = a.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain);
      gain.connect(a.master);
      src.start();
    });
  },
  skirmora_audio_music__deps: ['$SK'],
  skirmora_audio_music: function(name) {
    var a = SK.audioState();
    if (!a) return;
    var n = UTF8ToString(name);
    if (a.musicName !== n) SK.stopMusic();
    a.musicName = n;
    SK.startMusic();
  },
  skirmora_audio_music_stop__deps: ['$SK'],
  skirmora_audio_music_stop: function() {
    if (SK.audio) SK.audio.musicName = '';
    SK.stopMusic();
  },
  skirmora_audio_music_volume__deps: ['$SK'],
  skirmora_audio_music_volume: function(v) {
    var a = SK.audioState();
    if (a) a.musicGain.gain.value = v;
  },
  skirmora_audio_master__deps: ['$SK'],
  skirmora_audio_master: function(v) {
    var a = SK.audioState();
    if (a) a.master.gain.value = v;
  },

  skirmora_audio_suspend__deps: ['$SK'],
  skirmora_audio_suspend: function(on) {
    var a = SK.audio;
    if (!a) return;
    if (on) a.ctx.suspend(); else if (!SK.away) a.ctx.resume();
  },
  skirmora_is_away__deps: ['$SK'],
  skirmora_is_away: function() { return SK.away ? 1 : 0; },
  skirmora_away_count__deps: ['$SK'],
  skirmora_away_count: function() { return SK.awayCount; },

  // Asks the browser once to keep the site's storage under pressure; the answer is kept in SK.storage.
  skirmora_storage_persist__deps: ['$SK'],
  skirmora_storage_persist: function() {
    if (SK.storageAsked) return;
    SK.storageAsked = true;
    var st = navigator.storage;
    if (!st || !st.persist) { SK.storage = 2; return; }
    st.persist().then(function(kept) { SK.storage = kept ? 1 : 2; })
        .catch(function() { SK.storage = 2; });
  },
  skirmora_storage_state__deps: ['$SK'],
  skirmora_storage_state: function() { return SK.storage; },

  skirmora_vibrate: function(ms) {
    try { if (navigator.vibrate) navigator.vibrate(ms); } catch (err) {}
    var page = (typeof window !== 'undefined' && window.skirmora) || null;
    if (page && page.vibrations) page.vibrations.push(ms);
  },
  skirmora_can_install__deps: ['$SK'],
  skirmora_can_install: function() { var p = SK.page(); return p.installPrompt ? 1 : 0; },
  skirmora_install__deps: ['$SK'],
  skirmora_install: function() {
    var p = SK.page(), e = p.installPrompt;
    if (!e) return;
    p.installPrompt = null; // a prompt is good for one ask
    e.prompt();
  },

  // A file handed to the player: the browser downloads it under its name.
  skirmora_file_offer: function(name, contents) {
    try {
      var blob = new Blob([UTF8ToString(contents)], {type: 'application/json'});
      var url = URL.createObjectURL(blob);
      var a = document.createElement('a');
      a.href = url;
      a.download = UTF8ToString(name);
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      return 1;
    } catch (err) {
      console.warn('WebTransfer: no download: ' + err.message);
      return 0;
    }
  },
  // The page's file picker; what the player picks is read as text and queued.
  skirmora_file_request__deps: ['$SK'],
  skirmora_file_request: function() {
    var input = document.getElementById('import-file');
    if (!input) {
      input = document.createElement('input');
      input.type = 'file';
      input.id = 'import-file';
      input.accept = '.json,application/json';
      input.style.display = 'none';
      document.body.appendChild(input);
    }
    input.value = '';
    input.onchange = function() {
      var f = input.files && input.files[0];
      if (!f) return;
      if (f.size > 16 * 1024 * 1024) {
        SK.files.push({name: f.name, contents: '', error: 'too large to be an export: ' + f.name});
        return;
      }
      f.text().then(function(t) { SK.files.push({name: f.name, contents: t, error: ''}); })
          .catch(function(err) { SK.files.push({name: f.name, contents: '', error: String(err.message || err)}); });
    };
    input.click();
  },
  skirmora_file_take__deps: ['$SK'],
  skirmora_file_take: function() {
    return SK.files.length ? SK.string(JSON.stringify(SK.files.shift())) : 0;
  },

  skirmora_clipboard_set: function(text) {
    var t = UTF8ToString(text);
    var page = (typeof window !== 'undefined' && window.skirmora) || null;
    if (page) page.copied = t;
    var fallback = function() {
      try {
        var area = document.createElement('textarea');
        area.value = t;
        document.body.appendChild(area);
        area.select();
        document.execCommand('copy');
        area.remove();
      } catch (err) { console.warn('WebTransfer: no clipboard: ' + err.message); }
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(fallback);
    else fallback();
  },
  // The clipboard's text; where the browser will not read it, the player pastes it into a prompt.
  skirmora_clipboard_request__deps: ['$SK'],
  skirmora_clipboard_request: function() {
    var ask = function() {
      var t = window.prompt('Paste the campaign code:', '');
      if (t !== null) SK.clipboard.push(t);
    };
    if (navigator.clipboard && navigator.clipboard.readText)
      navigator.clipboard.readText().then(function(t) {
        if (t && t.trim()) SK.clipboard.push(t); else ask();
      }).catch(ask);
    else ask();
  },
  skirmora_clipboard_take__deps: ['$SK'],
  skirmora_clipboard_take: function() {
    return SK.clipboard.length ? SK.string(SK.clipboard.shift()) : 0;
  },

  skirmora_store_set__deps: ['$SK'],
  // 1 stored; 2 no room (the quota); 3 not allowed (storage switched off); 0 any other failure.
  skirmora_store_set: function(key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (err) {
      console.warn('LocalStoragePrefStore: ' + err.message);
      return SK.storeError(err);
    }
  },
  skirmora_store_remove__deps: ['$SK'],
  skirmora_store_remove: function(key) {
    try {
      window.localStorage.removeItem(UTF8ToString(key));
      return 1;
    } catch (err) {
      return SK.storeError(err);
    }
  },
  // Every key under the prefix with its stored text, as one JSON object (prefix cut off).
  skirmora_store_dump__deps: ['$SK'],
  skirmora_store_dump: function(prefix) {
    var p = UTF8ToString(prefix), out = {};
    try {
      var s = window.localStorage;
      for (var i = 0; i < s.length; ++i) {
        var k = s.key(i);
        if (k !== null && k.indexOf(p) === 0) out[k.substring(p.length)] = s.getItem(k);
      }
    } catch (err) {
      console.warn('LocalStoragePrefStore: storage unreadable: ' + err.message);
    }
    return SK.string(JSON.stringify(out));
  },

  // One transfer for a GET and a POST alike: init is fetch's (method, body, headers).
  $skirmoraHttpStart__deps: ['$SK'],
  $skirmoraHttpStart: function(u, init, maxBytes) {
    var h = SK.http, id = h.next++;
    var finish = function(result) {
      h.results[id] = result;
      h.done.push(id);
    };
    // The body up to one byte past the cap, so that an endless answer cannot fill the memory;
    // the game cuts it to the cap by the same rule as on the desktop.
    var readCapped = function(r) {
      if (!r.body || !r.body.getReader) return r.text();
      var reader = r.body.getReader(), chunks = [], total = 0;
      var step = function() {
        return reader.read().then(function(part) {
          if (!part.done) {
            chunks.push(part.value);
            total += part.value.length;
            if (total <= maxBytes) return step();
            reader.cancel().catch(function() {});
          }
          var bytes = new Uint8Array(total), at = 0;
          chunks.forEach(function(c) { bytes.set(c, at); at += c.length; });
          return new TextDecoder('utf-8').decode(bytes.subarray(0, Math.min(total, maxBytes + 1)));
        });
      };
      return step();
    };
    init.cache = 'no-store';
    fetch(u, init)
        .then(function(r) {
          // What arrived, as it is: the game's one answer rule (HttpAnswer) judges it.
          return readCapped(r).then(function(body) { finish({status: r.status, body: body, error: ''}); });
        })
        .catch(function(err) { finish({status: 0, body: '', error: String(err.message || err)}); });
    return id;
  },
  skirmora_http_get__deps: ['$skirmoraHttpStart'],
  skirmora_http_get: function(url, maxBytes) {
    return skirmoraHttpStart(UTF8ToString(url), {}, maxBytes);
  },
  skirmora_http_post__deps: ['$skirmoraHttpStart'],
  skirmora_http_post: function(url, body, length, contentType, maxBytes) {
    // A copy: the game's memory may move before the browser has sent it.
    var bytes = HEAPU8.slice(body, body + length);
    return skirmoraHttpStart(UTF8ToString(url),
                             {method: 'POST', body: bytes, headers: {'Content-Type': UTF8ToString(contentType)}},
                             maxBytes);
  },
  skirmora_http_poll__deps: ['$SK'],
  skirmora_http_poll: function() { return SK.http.done.length ? SK.http.done.shift() : -1; },
  skirmora_http_status__deps: ['$SK'],
  skirmora_http_status: function(id) { var r = SK.http.results[id]; return r ? r.status : 0; },
  skirmora_http_body__deps: ['$SK'],
  skirmora_http_body: function(id) { var r = SK.http.results[id]; return SK.string(r ? r.body : ''); },
  skirmora_http_error__deps: ['$SK'],
  skirmora_http_error: function(id) { var r = SK.http.results[id]; return SK.string(r ? r.error : ''); },
  skirmora_http_forget__deps: ['$SK'],
  skirmora_http_forget: function(id) { delete SK.http.results[id]; },

  skirmora_open_url: function(url) { window.open(UTF8ToString(url), '_blank', 'noopener'); },

  // The page's settings: "server", "lang", "seed"; "" when not given.
  skirmora_setting__deps: ['$SK'],
  skirmora_setting: function(name) {
    var page = SK.page();
    var v = page.settings ? page.settings[UTF8ToString(name)] : undefined;
    return SK.string(v === undefined || v === null ? '' : String(v));
  },
  // The record ?replay= fetched (base64), and where the replay's result goes.
  skirmora_replay_record__deps: ['$SK'],
  skirmora_replay_record: function() {
    var page = SK.page();
    return SK.string(page.replayRecord || '');
  },
  skirmora_replay_done__deps: ['$SK'],
  skirmora_replay_done: function(json) {
    var page = SK.page(), text = UTF8ToString(json);
    console.log(text);
    try { page.replayResult = JSON.parse(text); } catch (err) { page.replayResult = {error: text}; }
  },
  // The site's PNG files under assets/, one per line.
  skirmora_sprite_files__deps: ['$SK'],
  skirmora_sprite_files: function() {
    var page = SK.page();
    return SK.string(page.files && page.files.sprites ? page.files.sprites.join('\n') : '');
  },

  skirmora_auto_next__deps: ['$SK'],
  skirmora_auto_next: function() {
    var page = SK.page();
    if (!page.queue || !page.queue.length || page.active) return 0;
    page.active = page.queue.shift();
    return SK.string(page.active.command);
  },
  skirmora_auto_done__deps: ['$SK'],
  skirmora_auto_done: function(json) {
    var page = SK.page(), active = page.active;
    page.active = null;
    if (active) active.resolve(json ? JSON.parse(UTF8ToString(json)) : null);
  },

  skirmora_frame_done__deps: ['$SK'],
  skirmora_frame_done: function(ms, gameFrame) {
    var page = SK.page();
    if (page.onFrame) page.onFrame(ms, gameFrame);
  },
  skirmora_ended__deps: ['$SK'],
  skirmora_ended: function() {
    var page = SK.page();
    if (page.onEnded) page.onEnded();
  },
});
