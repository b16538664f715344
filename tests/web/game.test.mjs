// The browser build played in headless Chromium: start, pointer and touch input, the mission
// popup, a battle to its report, saving and loading across a reload, the language switch, the
// page's automation, the offline start, the MD5 of the build without a crypto library and its
// maths functions to the bit, and a tall phone's whole screen.
// Run with `node --test tests/web/` after `make web`.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, test } from 'node:test';

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { nextPaints, openGame, root, run, seedSave, settleImages, tapWhenShown, useSite,
  waitForState, whenShown } from './harness.mjs';

const site = useSite(before, after);

// A fresh profile per game: its own localStorage and offline cache.
async function freshGame(query = '?seed=7&lang=en', options = {}) {
  const game = await openGame(site.browser, site.server.url + query, options);
  await settleImages(game.page);
  return game;
}

// From the main menu through the mission popup to the map.
async function startCampaign(page) {
  assert.equal(await run(page, 'tap BtnNewGame'), null);
  const popup = await waitForState(page, (s) => s.view === 'popup');
  await tapWhenShown(page, 'BtnBackToIngame');
  const map = await waitForState(page, (s) => s.view === 'ingame');
  return { popup, map };
}

// Distinct colours of a frame the automation kept (a blank or one-colour canvas has a handful).
async function distinctColours(page, name) {
  return page.evaluate(async (key) => {
    const img = new Image();
    img.src = window.skirmora.screenshots[key];
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const data = ctx.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  }, name);
}

function stored(page, key) {
  return page.evaluate((k) => window.localStorage.getItem('skirmora:' + k), key);
}

describe('the browser build', { timeout: 180000 }, () => {
  test('starts at the main menu with its buttons', async () => {
    const { context, page, problems } = await freshGame();
    const state = await run(page, 'state');
    assert.equal(state.view, 'menu');
    assert.equal(state.language, 'en');
    const { names } = await run(page, 'names');
    for (const name of ['BtnNewGame', 'BtnLoadGame', 'BtnSettings']) assert.ok(names.includes(name), name);
    const { texts } = await run(page, 'texts');
    assert.ok(texts.some((t) => t.text === 'New Game'));
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a real click or touch on New Game reaches the game through the canvas', async (t) => {
    // At two pixel ratios: the canvas has 1.5 and 3 of its pixels per CSS pixel.
    const cases = [
      { input: 'mouse', scale: 1.5, hasTouch: false },
      { input: 'touch', scale: 3, hasTouch: true },
    ];
    for (const c of cases) {
      await t.test(c.input, async () => {
        const { context, page } = await freshGame('?seed=7&lang=en',
                                                  { scale: c.scale, hasTouch: c.hasTouch });
        // Where the game itself would press, in canvas pixels from the bottom left, turned into CSS pixels.
        const { where } = await run(page, 'where BtnNewGame');
        const box = await page.locator('canvas').boundingBox();
        const x = box.x + (where.x / where.width) * box.width;
        const y = box.y + (1 - where.y / where.height) * box.height;
        if (c.input === 'mouse') await page.mouse.click(x, y);
        else await page.touchscreen.tap(x, y);
        const state = await waitForState(page, (s) => s.view === 'popup' || s.day > 0);
        assert.equal(state.popup.caption, 'Your Mission');
        await context.close();
      });
    }
  });

  test('a second finger and a cancelled touch press nothing; the next tap does', async () => {
    const { context, page } = await freshGame('?seed=7&lang=en', { scale: 3, hasTouch: true });
    const { where } = await run(page, 'where BtnNewGame');
    const box = await page.locator('canvas').boundingBox();
    const on = { x: box.x + (where.x / where.width) * box.width, y: box.y + (1 - where.y / where.height) * box.height };
    const aside = { x: box.x + 4, y: box.y + 4 }; // the menu's empty top left corner
    // Touch pointer events, dispatched together in one task: no frame runs between them.
    const send = (events) => page.evaluate((list) => {
      const canvas = document.querySelector('canvas');
      for (const [type, id, at, primary] of list) {
        canvas.dispatchEvent(new PointerEvent(type, {
          pointerId: id, pointerType: 'touch', isPrimary: primary, clientX: at.x, clientY: at.y, button: 0,
          buttons: type === 'pointerdown' || type === 'pointermove' ? 1 : 0, bubbles: true, cancelable: true }));
      }
    }, events);
    const view = async () => (await run(page, 'state')).view;

    await send([['pointerdown', 11, aside, true]]);
    await nextPaints(page, 3);
    await send([['pointerdown', 12, on, false], ['pointerup', 12, on, false]]);
    await nextPaints(page, 3);
    await send([['pointerup', 11, aside, true]]);
    await nextPaints(page, 10);
    assert.equal(await view(), 'menu', 'the second finger tapped New Game');

    await send([['pointerdown', 13, on, true], ['pointercancel', 13, on, true]]);
    await nextPaints(page, 10);
    assert.equal(await view(), 'menu', 'the cancelled touch tapped New Game');

    await send([['pointerdown', 14, on, true], ['pointerup', 14, on, true]]);
    const state = await waitForState(page, (s) => s.view === 'popup' || s.day > 0);
    assert.equal(state.popup.caption, 'Your Mission');
    await context.close();
  });

  test('a tab offers no Exit, and Escape and the back gesture step back in the game', async () => {
    const { context, page } = await freshGame();
    const { names } = await run(page, 'names');
    assert.ok(!names.includes('BtnExit'), 'a tab cannot close itself');
    assert.ok(!names.includes('BtnCloseLoadSaveSettingsAbout'));
    await startCampaign(page);
    // The page's own keyboard and history reach the game as Escape and Back.
    await page.keyboard.press('Escape');
    await waitForState(page, (s) => s.view === 'menu');
    await tapWhenShown(page, 'BtnSettings');
    await waitForState(page, (s) => s.menuPage === 'SETTINGS');
    await page.evaluate(() => window.history.back());
    await waitForState(page, (s) => s.menuPage === 'MAIN_MENU');
    assert.deepEqual(await run(page, 'key Back'), null);
    await waitForState(page, (s) => s.view === 'ingame');
    await context.close();
  });

  test('a screen at rest is drawn once, and again as soon as anything on it changes', async () => {
    const { context, page } = await freshGame();
    const drawn = () => page.evaluate(() => window.skirmora.canvasFrames);
    const paints = (n) => nextPaints(page, n);
    await paints(5);
    const atRest = await drawn();
    await paints(30);
    assert.equal(await drawn(), atRest, 'the menu at rest costs no canvas work');
    await run(page, 'screenshot rest.png');
    assert.ok((await distinctColours(page, 'rest.png')) > 50, 'and the canvas still shows it');
    await run(page, 'tap BtnNewGame'); // the mission text appears letter by letter
    await paints(20);
    assert.ok((await drawn()) >= atRest + 8, 'a changing screen is drawn as it changes');
    await context.close();
  });

  test('a new game shows the mission popup, then a drawn map', async () => {
    const { context, page } = await freshGame();
    const { popup, map } = await startCampaign(page);
    assert.equal(popup.popup.caption, 'Your Mission');
    assert.match(popup.popup.body, /Varosta/);
    assert.equal(map.day, 1);
    assert.equal(map.map.length, 64);
    await settleImages(page);
    assert.deepEqual(await run(page, 'screenshot map.png'), { screenshot: 'map.png' });
    // The map's terrain, clouds, markers and panels: far more than a blank frame's colours.
    assert.ok((await distinctColours(page, 'map.png')) > 500);
    await context.close();
  });

  test('a battle is fought to its report, and its counters are stored', async () => {
    const { context, page } = await freshGame();
    const { map } = await startCampaign(page);
    assert.equal(map.actionButton.caption, 'Attack');
    await run(page, 'tap BtnBattleTravel');
    const formation = await waitForState(page, (s) => s.battle.phase === 'formation');
    assert.ok(formation.battle.fighters.some((f) => f.left));
    assert.ok(formation.battle.fighters.some((f) => !f.left));
    await tapWhenShown(page, 'BtnBeginBattle');
    await waitForState(page, (s) => s.battle.phase === 'fighting');
    const report = await waitForState(page, (s) => s.view === 'popup', { between: 'wait 0.5' });
    assert.match(report.popup.caption, /^You (Won|Lost)/);
    assert.match(report.popup.body, /Damage Inflicted: \d+/);
    // Lifetime counters: one localStorage key each, with a typed value.
    const kills = JSON.parse(await stored(page, 'atki_'));
    assert.ok(Number.isInteger(kills.i) && kills.i > 0, JSON.stringify(kills));
    // The fight's clips and its music were fetched for WebAudio.
    const clips = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => new URL(e.name).pathname).filter((p) => p.startsWith('/assets/sounds/')));
    assert.ok(clips.length >= 2, JSON.stringify(clips));
    await context.close();
  });

  test('a won campaign and its run record reach the highscore service through fetch', async () => {
    // A stand-in service on loopback that allows the page's origin, as the real one must.
    const asked = [], runs = [];
    const service = http.createServer((req, res) => {
      const cors = { 'Access-Control-Allow-Origin': '*' };
      if (req.url.startsWith('/highscore2/runs')) {
        const chunks = [];
        req.on('data', (c) => chunks.push(c));
        req.on('end', () => {
          runs.push({ method: req.method, url: req.url, type: req.headers['content-type'], body: Buffer.concat(chunks) });
          if (req.method === 'OPTIONS') {
            res.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'POST', 'Access-Control-Allow-Headers': 'Content-Type' });
            res.end();
          } else if (req.method === 'POST') {
            res.writeHead(202, { ...cors, 'Content-Type': 'application/json' });
            res.end('{"id":5}');
          } else {
            res.writeHead(200, { ...cors, 'Content-Type': 'application/json' });
            res.end('{"state":"verified","rank":12,"count":345}');
          }
        });
        return;
      }
      asked.push(req.url);
      res.writeHead(200, { 'Content-Type': 'text/plain', ...cors });
      res.end('7/321/VEX_RESULT_END');
    });
    await new Promise((resolve) => service.listen(0, '127.0.0.1', resolve));
    try {
      const base = 'http://127.0.0.1:' + service.address().port;
      const { context, page } = await freshGame('?seed=7&lang=en&server=' + encodeURIComponent(base));
      await seedSave(page, ['--soldiers', '8', '--force', '2', '--last-enemy', '--day', '60', '--kills-each', '40']);
      for (const line of ['tap BtnLoadGame', 'wait 0.5', 'tap BtnLoadSaveGame_1', 'wait 3', 'tapsector 57',
                          'tap BtnBattleTravel', 'wait 2.5', 'tap BtnBeginBattle']) {
        const answer = await run(page, line);
        assert.ok(!(answer && answer.error), line + ': ' + JSON.stringify(answer));
      }
      await waitForState(page, (s) => s.view === 'end', { between: 'wait 0.5' });
      // The end screen posts the result; its OK leads to the statistics, which ask for the rank again.
      await tapWhenShown(page, 'RestartGame');
      for (let i = 0; i < 200 && (asked.length < 2 || !runs.some((r) => r.method === 'GET')); ++i)
        await run(page, 'frames 3');
      const script = /^\/highscore2\/highscore_qrv\.php\?days=61&kills=\d+&deaths=\d+&hash=[0-9a-f]{32}/;
      assert.equal(asked.length, 2, JSON.stringify(asked));
      assert.match(asked[0], new RegExp(script.source + '&postit=1$'));
      assert.match(asked[1], new RegExp(script.source + '$'));
      // The check value is the MD5 of days, kills and deaths written one after another.
      const q = new URL(asked[0], base).searchParams;
      assert.equal(q.get('hash'), createHash('md5').update(q.get('days') + q.get('kills') + q.get('deaths')).digest('hex'));
      // The campaign's run record goes along, and the service is asked about it after.
      const post = runs.find((r) => r.method === 'POST');
      assert.ok(post, JSON.stringify(runs.map((r) => r.method + ' ' + r.url)));
      assert.equal(post.url, '/highscore2/runs');
      assert.equal(post.type, 'application/octet-stream');
      assert.equal(post.body.subarray(0, 5).toString('latin1'), 'SKRUN');
      assert.ok(runs.some((r) => r.method === 'GET' && r.url === '/highscore2/runs/5'),
                JSON.stringify(runs.map((r) => r.method + ' ' + r.url)));
      await context.close();
    } finally {
      service.close();
    }
  });

  test('a saved campaign loads again after the page is reloaded', async () => {
    const { context, page } = await freshGame();
    const { map } = await startCampaign(page);
    await run(page, 'tap BtnMenu');
    await tapWhenShown(page, 'BtnSaveGame');
    await tapWhenShown(page, 'BtnLoadSaveGame_1');
    const slot = JSON.parse(await stored(page, 'sg_1'));
    assert.equal(typeof slot.s, 'string');
    assert.match(slot.s, /\[[0-9a-f]{32}$/);

    await page.reload();
    await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
    assert.equal((await run(page, 'state')).view, 'menu');
    await tapWhenShown(page, 'BtnLoadGame');
    await tapWhenShown(page, 'BtnLoadSaveGame_1');
    const loaded = await waitForState(page, (s) => s.view === 'ingame');
    assert.equal(loaded.day, map.day);
    assert.equal(loaded.playerSector, map.playerSector);
    assert.deepEqual(loaded.soldiers.map((s) => s.name), map.soldiers.map((s) => s.name));
    await context.close();
  });

  test('the language switch changes the texts and holds after a reload', async (t) => {
    const { context, page } = await freshGame('?seed=7');
    const cases = [
      { button: 'OnLngChange_de', language: 'de', newGame: 'Neues Spiel' },
      { button: 'OnLngChange_ru', language: 'ru', newGame: /[\u0400-\u04FF]/ },
      { button: 'OnLngChange_zh', language: 'zh', newGame: /[\u4e00-\u9fff]/ },
    ];
    for (const c of cases) {
      await t.test(c.language, async () => {
        await tapWhenShown(page, 'BtnSettings');
        await tapWhenShown(page, c.button);
        const state = await waitForState(page, (s) => s.language === c.language);
        assert.equal(state.language, c.language);
        assert.deepEqual(JSON.parse(await stored(page, 'LNG')), { s: c.language });
        await tapWhenShown(page, 'BtnCloseLoadSaveSettingsAbout');
        await whenShown(page, 'BtnNewGame');
        const { texts } = await run(page, 'texts');
        const button = texts.find((x) => x.object === 'BtnNewGame_text');
        assert.ok(button, 'the menu button text is listed');
        if (typeof c.newGame === 'string') assert.equal(button.text, c.newGame);
        else assert.match(button.text, c.newGame);
      });
    }
    await page.reload();
    await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
    assert.equal((await run(page, 'state')).language, 'zh');
    await context.close();
  });

  test('automation answers like the script interface and waits without blocking the page', async () => {
    const { context, page } = await freshGame();
    const bad = ['fly', 'wait -1', 'wait soon', 'frames 999999999', 'tap NoSuchButton', 'tapsector 64'];
    for (const command of bad) {
      const answer = await run(page, command);
      assert.equal(typeof answer.error, 'string', command);
    }
    assert.equal(await run(page, '# a comment'), null);
    // A long wait runs over many browser frames: the page keeps painting meanwhile. The longest
    // wait there is, so that it spans several browser frames however fast the game's frames are.
    const painted = await page.evaluate(async () => {
      let ticks = 0, waiting = true;
      const tick = () => { ticks++; if (waiting) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      const answer = await window.skirmora.run('wait 3600');
      waiting = false;
      return { ticks, answer };
    });
    assert.equal(painted.answer, null);
    assert.ok(painted.ticks > 2, 'ticks: ' + painted.ticks);
    // A page cannot close its tab: quitting ends the frame loop and the page says so.
    assert.equal(await run(page, 'quit'), null);
    await page.waitForFunction(() => window.skirmora.ended);
    assert.match(await page.locator('#status').innerText(), /ended/);
    await context.close();
  });

  test('the build digests texts with MD5 as RFC 1321 lists them', async () => {
    const { context, page } = await freshGame();
    const vectors = [
      ['', 'd41d8cd98f00b204e9800998ecf8427e'],
      ['a', '0cc175b9c0f1b6a831c399e269772661'],
      ['abc', '900150983cd24fb0d6963f7d28e17f72'],
      ['message digest', 'f96b697d7cb7938d525a2f31aaf161d0'],
      ['abcdefghijklmnopqrstuvwxyz', 'c3fcd3d76192e4007dfb496cca67e13b'],
      ['ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789', 'd174ab98d277d9f5a5611c2c9f419d9f'],
      ['1234567890'.repeat(8), '57edf4a22be3c955ac49da2e2107b67a'],
    ];
    // Lengths around the block edges (the padding's length field fits in the last block, or needs
    // another) and text beyond ASCII, against node's own MD5.
    for (const n of [55, 56, 57, 63, 64, 65, 119, 120, 128]) vectors.push(['q'.repeat(n)]);
    vectors.push(['Ironfist{Русский{中文[']);
    for (const [text, hex] of vectors) {
      const expected = hex || createHash('md5').update(text, 'utf8').digest('hex');
      const actual = await page.evaluate((s) => Module.ccall('skirmora_md5', 'string', ['string'], [s]), text);
      assert.equal(actual, expected, JSON.stringify(text));
    }
    await context.close();
  });

  test('a tall phone gets the whole screen, and every text and button lies on it', async () => {
    // 9:19.5 with a touch screen: no letterbox, and the map's outer columns and buttons are there.
    const { context, page } = await freshGame('?seed=7&lang=de', { width: 390, height: 844, scale: 2, hasTouch: true });
    const box = await page.locator('canvas').boundingBox();
    assert.ok(Math.abs(box.width - 390) < 1 && Math.abs(box.height - 844) < 1, JSON.stringify(box));
    await startCampaign(page);
    const { layout } = await run(page, 'layout');
    const { width, height } = (await run(page, 'where BtnMenu')).where;
    assert.deepEqual([width, height], [780, 1688]);
    const names = layout.map((e) => e.object);
    for (const name of ['BtnMenu', 'OnBtnMenu', 'BtnWeapon', 'BtnHelmet', 'soldierlist_0', 'BtnBattleTravel']) {
      assert.ok(names.includes(name), name + ' is missing from ' + names.join(' '));
    }
    for (const e of layout) {
      const [x, y, w, h] = e.rect;
      assert.ok(x >= -0.5 && y >= -0.5 && x + w <= width + 0.5 && y + h <= height + 0.5, JSON.stringify(e));
      // Canvas pixels at two per CSS pixel: 15 CSS pixels a line, 40 a target.
      if (e.kind === 'text') assert.ok(e.lineHeight >= 30, JSON.stringify(e));
      else assert.ok(w >= 80 && h >= 80, JSON.stringify(e));
    }
    await context.close();
  });

  test('the build computes sines and arc tangents to the bits the desktop build does', async () => {
    const { context, page } = await freshGame();
    const table = JSON.parse(fs.readFileSync(path.join(root, 'tests', 'data', 'math_bits.json'), 'utf8'));
    const rows = table.map((r) => [r.fn, parseInt(r.a, 16), parseInt(r.b || '0', 16), r.bits]);
    const got = await page.evaluate((list) => list.map(([fn, a, b]) =>
      (Module.ccall('skirmora_maths', 'number', ['string', 'number', 'number'], [fn, a, b]) >>> 0)
        .toString(16).padStart(8, '0')), rows);
    assert.ok(rows.length > 40);
    rows.forEach(([fn, a, b, bits], i) => assert.equal(got[i], bits, `${fn}(${a.toString(16)}, ${b.toString(16)})`));
    await context.close();
  });

  test('a save the browser refuses for want of room says so and is written with the next save', async () => {
    const { context, page } = await freshGame();
    await startCampaign(page);
    // The page's storage is full for saves, as a quota exceeded makes it.
    await page.evaluate(() => {
      const setItem = Storage.prototype.setItem;
      window.refuseSaves = true;
      Storage.prototype.setItem = function (key, value) {
        if (window.refuseSaves && key.startsWith('skirmora:sg_')) throw new DOMException('full', 'QuotaExceededError');
        return setItem.call(this, key, value);
      };
    });
    await run(page, 'tap BtnMenu');
    await tapWhenShown(page, 'BtnSaveGame');
    await tapWhenShown(page, 'BtnLoadSaveGame_1');
    const told = await waitForState(page, (s) => s.view === 'popup');
    assert.equal(told.popup.caption, 'Not Saved');
    assert.match(told.popup.body, /no room left/);
    assert.equal(await stored(page, 'sg_1'), null);
    await tapWhenShown(page, 'BtnBackToIngame');
    assert.equal((await waitForState(page, (s) => s.view === 'menu')).menuPage, 'SAVE_GAME');

    await page.evaluate(() => { window.refuseSaves = false; });
    await tapWhenShown(page, 'BtnLoadSaveGame_2');
    await waitForState(page, (s) => s.view === 'ingame');
    assert.match(JSON.parse(await stored(page, 'sg_2')).s, /\[[0-9a-f]{32}$/);
    assert.match(JSON.parse(await stored(page, 'sg_1')).s, /\[[0-9a-f]{32}$/, 'the refused save went with the next');
    await context.close();
  });

  test('a damaged stored value is kept aside and told once, the others stay', async () => {
    const { context, page } = await freshGame();
    await page.evaluate(() => {
      window.localStorage.setItem('skirmora:sg_3', '{"q": 1}');
      window.localStorage.setItem('skirmora:atki_', '{"i": 17}');
    });
    await page.reload();
    await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
    const told = await waitForState(page, (s) => s.view === 'popup');
    assert.equal(told.popup.caption, 'Damaged Data');
    assert.match(told.popup.body, /Save slot 3/);
    assert.match(told.popup.body, /skirmora-bad:sg_3/);
    assert.equal(await page.evaluate(() => window.localStorage.getItem('skirmora-bad:sg_3')), '{"q": 1}');
    assert.equal(await stored(page, 'sg_3'), null);
    assert.equal((await run(page, 'prefs')).prefs.atki_, 17);
    await tapWhenShown(page, 'BtnBackToIngame');
    assert.equal((await waitForState(page, (s) => s.view === 'menu')).view, 'menu');

    await page.reload();
    await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
    await run(page, 'frames 30');
    assert.equal((await run(page, 'state')).view, 'menu', 'told once');
    await context.close();
  });

  test('the rank is two numbers, read up to the end marker even when the answer runs on past the cap', async (t) => {
    const answers = {
      long: [200, '7/321/VEX_RESULT_END' + ' '.repeat(100 * 1024)],
      markup: [200, '<color=#FF0000>1</color>/2/VEX_RESULT_END'],
      // An error page is not the service's answer, whatever it says.
      'error page': [500, '7/321/VEX_RESULT_END'],
    };
    let answer = [200, ''];
    const service = http.createServer((req, res) => {
      res.writeHead(answer[0], { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
      res.end(answer[1]);
    });
    await new Promise((resolve) => service.listen(0, '127.0.0.1', resolve));
    try {
      const base = 'http://127.0.0.1:' + service.address().port;
      for (const [name, shown] of [['long', '7 of 321'], ['markup', 'Loading...'], ['error page', 'Loading...']]) {
        await t.test(name, async () => {
          answer = answers[name];
          const { context, page } = await freshGame('?seed=7&lang=en&server=' + encodeURIComponent(base));
          await page.evaluate(() => {
            window.localStorage.setItem('skirmora:brda_', '{"i": 30}');
            window.localStorage.setItem('skirmora:brki_', '{"i": 40}');
            window.localStorage.setItem('skirmora:brde_', '{"i": 2}');
          });
          await page.reload();
          await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
          await tapWhenShown(page, 'BtnAchievements');
          let last = '';
          for (let i = 0; i < 60; ++i) {
            await run(page, 'frames 3');
            const { texts } = await run(page, 'texts');
            const stats = texts.find((x) => /\n\+38\n/.test(x.text));
            last = stats ? stats.text.split('\n').pop() : '';
            if (last === shown && (shown !== 'Loading...' || i > 30)) break;
          }
          assert.equal(last, shown);
          await context.close();
        });
      }
    } finally {
      service.close();
    }
  });

  test('after the first visit the game starts offline', async () => {
    const { context, page } = await freshGame();
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      await new Promise((resolve) => {
        const worker = registration.active;
        if (worker.state === 'activated') resolve();
        else worker.addEventListener('statechange', () => worker.state === 'activated' && resolve());
      });
    });
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0, null, { timeout: 30000 });
    await settleImages(page);
    assert.equal((await run(page, 'state')).view, 'menu');
    assert.deepEqual(await run(page, 'screenshot offline.png'), { screenshot: 'offline.png' });
    assert.ok((await distinctColours(page, 'offline.png')) > 100);
    await context.close();
  });
});
