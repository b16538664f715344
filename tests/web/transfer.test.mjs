// Saves that travel, and the page behaving like an app, in headless Chromium: an export is
// downloaded, the storage cleared, the file picked again and every slot, the statistics and the best
// run come back; a damaged file changes nothing; a campaign code carries a slot with a long UTF-8
// name; a hidden page runs no game frames and plays no sound until it is back; the vibration
// switch is stored. Run with `node --test tests/web/` after `make web`.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { checkPrefix, launch, nextPaints as paintsOf, openGame, run, serve, settleImages, tapWhenShown, waitForState,
  whenShown } from './harness.mjs';

let server;
let browser;
let tmp;

before(async () => {
  server = await serve();
  browser = await launch();
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'skirmora-transfer-'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

const c_longName = 'Ёжик Длинноимённый-Быстроногий 龍之介 Ünal 🐉';

async function freshGame(query = '?seed=7&lang=en') {
  const game = await openGame(browser, server.url + query);
  await settleImages(game.page);
  return game;
}

// A real mouse click where the game shows the button: file pickers open only for a real gesture.
async function clickWhenShown(page, name) {
  await whenShown(page, name);
  const { where } = await run(page, 'where ' + name);
  const box = await page.locator('#canvas').boundingBox();
  const canvas = await page.evaluate(() => ({ w: canvas.width, h: canvas.height }));
  const x = box.x + (where.x / canvas.w) * box.width;
  const y = box.y + (1 - where.y / canvas.h) * box.height;
  await page.mouse.click(x, y);
}

function text(texts, object) {
  const t = texts.find((x) => x.object === object);
  return t ? t.text : undefined;
}

async function body(page) {
  return text((await run(page, 'texts')).texts, 'transfer_body');
}

// The game's keys in localStorage (slots, statistics, settings), prefix cut off.
function savedKeys(page) {
  return page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i);
      if (k.startsWith('skirmora:sg_') || /^skirmora:(atki|atde|atda|brda|brki|brde)_$/.test(k))
        out[k.substring(9)] = localStorage.getItem(k);
    }
    return out;
  });
}

async function reloadWithClearedStorage(page) {
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
  await settleImages(page);
}

// A campaign saved in slot 1 whose first soldier has c_longName, a finished best run and totals.
async function seedCampaign(page) {
  await run(page, 'tap BtnNewGame');
  await waitForState(page, (s) => s.view === 'popup');
  await tapWhenShown(page, 'BtnBackToIngame');
  await waitForState(page, (s) => s.view === 'ingame');
  await run(page, 'tap BtnMenu');
  await tapWhenShown(page, 'BtnSaveGame');
  await tapWhenShown(page, 'BtnLoadSaveGame_1');
  await waitForState(page, (s) => s.view === 'ingame');
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('skirmora:sg_1'))).s;
  const [content] = stored.split('[');
  const fields = content.split('{');
  const soldiers = fields[3].split('}');
  soldiers[0] = c_longName;
  fields[3] = soldiers.join('}');
  const renamed = fields.join('{');
  const check = createHash('md5').update(checkPrefix() + renamed, 'utf8').digest('hex');
  const value = renamed + '[' + check;
  await page.evaluate((v) => {
    localStorage.setItem('skirmora:sg_1', JSON.stringify({ s: v }));
    const stats = { atki_: 57, atde_: 4, atda_: 90, brda_: 40, brki_: 100, brde_: 5 };
    for (const [k, n] of Object.entries(stats)) localStorage.setItem('skirmora:' + k, JSON.stringify({ i: n }));
  }, value);
  await page.reload();
  await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
  await settleImages(page);
  return value;
}

async function openSettings(page) {
  await tapWhenShown(page, 'BtnSettings');
  await whenShown(page, 'BtnExport');
}

async function pickFile(page, file) {
  await tapWhenShown(page, 'BtnImport');
  const chooser = page.waitForEvent('filechooser');
  await clickWhenShown(page, 'BtnImportFile');
  await (await chooser).setFiles(file);
  for (let i = 0; i < 100; ++i) {
    const b = await body(page);
    if (b && !b.startsWith('Bring saves')) return b;
    await run(page, 'frames 3');
  }
  throw new Error('the picked file never showed');
}

describe('saves that travel', { timeout: 240000 }, () => {
  test('an export downloads, and after the storage is cleared the picked file restores everything', async () => {
    const { context, page, problems } = await freshGame();
    const slot = await seedCampaign(page);
    const before = await savedKeys(page);
    assert.ok(before.sg_1 && before.brda_, JSON.stringify(before));

    await openSettings(page);
    const download = page.waitForEvent('download');
    await run(page, 'tap BtnExport');
    const file = await download;
    assert.match(file.suggestedFilename(), /^skirmora-export-\d{8}-\d{6}\.json$/);
    const saved = path.join(tmp, file.suggestedFilename());
    await file.saveAs(saved);
    assert.ok(fs.readFileSync(saved, 'utf8').includes(c_longName));

    await reloadWithClearedStorage(page);
    assert.deepEqual(await savedKeys(page), {});
    await openSettings(page);
    const shown = await pickFile(page, saved);
    assert.match(shown, /This file holds:/);
    assert.match(shown, /Best run: 40 days, 100 kills, 5 deaths/);
    assert.deepEqual(await savedKeys(page), {}, 'nothing is replaced before the player confirms');
    await tapWhenShown(page, 'BtnTransferConfirm');
    assert.match(await body(page), /Saves imported!/);
    assert.deepEqual(await savedKeys(page), before);

    // And the campaign plays on from it.
    await tapWhenShown(page, 'BtnTransferCancel');
    await tapWhenShown(page, 'BtnCloseLoadSaveSettingsAbout');
    await tapWhenShown(page, 'BtnLoadGame');
    await tapWhenShown(page, 'BtnLoadSaveGame_1');
    const loaded = await waitForState(page, (s) => s.view === 'ingame');
    assert.equal(loaded.soldiers[0].name, c_longName);
    assert.equal(JSON.parse((await savedKeys(page)).sg_1).s, slot);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a damaged or foreign file is refused and changes nothing', async (t) => {
    const { context, page } = await freshGame();
    await seedCampaign(page);
    await openSettings(page);
    const download = page.waitForEvent('download');
    await run(page, 'tap BtnExport');
    const good = fs.readFileSync(await (await download).path(), 'utf8');
    await tapWhenShown(page, 'BtnTransferCancel');
    await page.evaluate(() => localStorage.setItem('skirmora:atki_', JSON.stringify({ i: 3 })));
    const before = await savedKeys(page);
    const cases = [
      { what: 'damaged', contents: good.replace('Day 1', 'Day 9'), message: /damaged or incomplete/ },
      { what: 'cut short', contents: good.substring(0, 300), message: /damaged or incomplete/ },
      { what: 'foreign', contents: '<html>not a save</html>', message: /not a Skirmora export/ },
    ];
    for (const c of cases) {
      await t.test(c.what, async () => {
        const file = path.join(tmp, c.what.replace(' ', '-') + '.json');
        fs.writeFileSync(file, c.contents);
        const shown = await pickFile(page, file);
        assert.match(shown, c.message);
        assert.match(shown, /Nothing was changed/);
        assert.deepEqual(await savedKeys(page), before);
        await tapWhenShown(page, 'BtnTransferCancel');
      });
    }
    await context.close();
  });

  test('a campaign code carries a slot with a long UTF-8 name and asks before replacing it', async () => {
    const { context, page } = await freshGame();
    const slot = await seedCampaign(page);
    await openSettings(page);
    await run(page, 'tap BtnExport');
    await tapWhenShown(page, 'BtnCopyCode_0');
    const code = await page.evaluate(() => window.skirmora.copied);
    assert.match(code, /^SKM1-[A-Za-z0-9_-]+$/);
    assert.ok(code.length < slot.length, `the code (${code.length}) is shorter than the slot (${slot.length})`);
    await tapWhenShown(page, 'BtnTransferCancel');

    await reloadWithClearedStorage(page);
    // Headless Chromium will not let the page read the clipboard: the game asks for the code instead.
    page.on('dialog', (d) => d.accept(code));
    await openSettings(page);
    await tapWhenShown(page, 'BtnImport');
    await tapWhenShown(page, 'BtnPasteCode');
    await whenShown(page, 'BtnTransferConfirm');
    assert.match(await body(page), /Replace what slot 1 holds/);
    assert.equal(await page.evaluate(() => localStorage.getItem('skirmora:sg_1')), null);
    await run(page, 'tap BtnTransferConfirm');
    assert.equal(JSON.parse((await savedKeys(page)).sg_1).s, slot);
    await context.close();
  });
});

describe('an app on a phone', { timeout: 180000 }, () => {
  test('a hidden page runs no game frames and plays no sound, and goes on where it was on return', async () => {
    const { context, page } = await freshGame();
    await run(page, 'tap BtnNewGame'); // the mission popup reveals letter by letter, one click each
    await waitForState(page, (s) => s.view === 'popup');
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const frames = () => page.evaluate(() => window.skirmora.gameFrames);
    const painted = () => page.evaluate(() => window.skirmora.frames);
    const nextPaints = (n) => paintsOf(page, n);

    await nextPaints(5);
    assert.equal(await page.evaluate(() => window.skirmora.audioState()), 'running');
    await setHidden(true);
    await run(page, 'state'); // collects what played before
    const held = await frames();
    const loopFrames = await painted();
    await nextPaints(30);
    assert.ok((await painted()) >= loopFrames + 30, 'the page kept its loop');
    assert.equal(await frames(), held, 'no game frame ran while hidden');
    assert.equal(await page.evaluate(() => window.skirmora.audioState()), 'suspended');
    assert.deepEqual((await run(page, 'state')).sounds, []);

    await setHidden(false);
    await nextPaints(10);
    assert.ok((await frames()) > held, 'the game goes on');
    assert.equal(await page.evaluate(() => window.skirmora.audioState()), 'running');
    const state = await run(page, 'state');
    assert.equal(state.view, 'popup');
    assert.ok(state.sounds.includes('click'), 'the popup text reveals on, clicking: ' + state.sounds);
    await context.close();
  });

  test('taps buzz, and the vibration switch is stored and obeyed after a reload', async () => {
    const { context, page } = await freshGame();
    await openSettings(page);
    await page.evaluate(() => { window.skirmora.vibrations = []; });
    await clickWhenShown(page, 'BtnImport');
    await run(page, 'frames 2');
    assert.deepEqual(await page.evaluate(() => window.skirmora.vibrations), [10]);
    await tapWhenShown(page, 'BtnTransferCancel');
    await tapWhenShown(page, 'BtnHaptics');
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('skirmora:settingHaptics'))), { i: 0 });

    await page.reload();
    await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
    await openSettings(page);
    assert.equal(text((await run(page, 'texts')).texts, 'BtnHaptics_text'), 'Vibration: Off');
    await page.evaluate(() => { window.skirmora.vibrations = []; });
    await clickWhenShown(page, 'BtnImport');
    await run(page, 'frames 2');
    assert.deepEqual(await page.evaluate(() => window.skirmora.vibrations), []);
    await context.close();
  });

  test('the first save asks the browser to keep the storage, and the settings say what it answered', async (t) => {
    for (const granted of [true, false]) {
      await t.test(granted ? 'kept' : 'may be cleared', async () => {
        const { context, page } = await freshGame();
        await page.addInitScript((g) => {
          window.__persistAsked = 0;
          navigator.storage.persisted = () => Promise.resolve(false);
          navigator.storage.persist = () => { window.__persistAsked++; return Promise.resolve(g); };
        }, granted);
        await page.reload();
        await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
        await openSettings(page);
        assert.ok(!text((await run(page, 'texts')).texts, 'settings_storage_text'), 'nothing said before asking');
        await tapWhenShown(page, 'BtnCloseLoadSaveSettingsAbout');
        await run(page, 'tap BtnNewGame');
        await waitForState(page, (s) => s.view === 'popup');
        await tapWhenShown(page, 'BtnBackToIngame');
        await run(page, 'tap BtnMenu');
        await tapWhenShown(page, 'BtnSaveGame');
        await tapWhenShown(page, 'BtnLoadSaveGame_1');
        await tapWhenShown(page, 'BtnMenu');
        await tapWhenShown(page, 'BtnSaveGame');
        await tapWhenShown(page, 'BtnLoadSaveGame_2');
        assert.equal(await page.evaluate(() => window.__persistAsked), 1, 'asked once, at the first save');
        await run(page, 'tap BtnMenu');
        await openSettings(page);
        assert.equal(text((await run(page, 'texts')).texts, 'settings_storage_text'),
                     granted ? 'The browser keeps your saves.'
                             : '<color=#ffb050>The browser may clear your saves: export them.</color>');
        await context.close();
      });
    }
  });

  test('the install button shows only while the browser offers installing', async () => {
    const { context, page } = await freshGame();
    const names = async () => (await run(page, 'names')).names;
    assert.ok(!(await names()).includes('BtnInstall'));
    // The offer the browser makes to an installable page, as Chromium fires it.
    await page.evaluate(() => {
      const e = new Event('beforeinstallprompt', { cancelable: true });
      e.prompt = () => { window.skirmora.prompted = true; return Promise.resolve(); };
      window.dispatchEvent(e);
    });
    await whenShown(page, 'BtnInstall');
    await run(page, 'tap BtnInstall');
    assert.equal(await page.evaluate(() => window.skirmora.prompted), true);
    await run(page, 'frames 2');
    assert.ok(!(await names()).includes('BtnInstall'), 'an offer is good for one ask');
    await context.close();
  });
});
