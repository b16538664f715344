// The browser build's figures in headless Chromium, against the built site on loopback:
//   - what the first visit transfers (the page's own requests and the offline cache's), raw and
//     gzip-compressed,
//   - time from navigation to the menu's first frame, and to the menu with all its art drawn,
//   - the game's work per frame during the largest battle (24 soldiers against 21 enemies).
// Usage: node bench/web/browser_bench.mjs [RUNS]   (after `make web`; prints one JSON line last)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launch, openGame, run, seedSave, serve, settleImages, siteDir } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 5);
const battleFrames = 600; // at most: the fight may end sooner

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}

function percentile(values, p) {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN;
}

function round(v, digits = 2) {
  const f = 10 ** digits;
  return Math.round(v * f) / f;
}

// Every file of the site the first visit fetched, with the offline cache's list.
async function firstVisit(browser, url) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5 });
  const page = await context.newPage();
  const fetched = new Set();
  page.on('request', (r) => {
    const u = new URL(r.url());
    if (u.origin === new URL(url).origin) fetched.add(decodeURIComponent(u.pathname).replace(/^\//, '') || 'index.html');
  });
  await page.goto(url);
  await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
  await settleImages(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.close();
  const manifest = JSON.parse(fs.readFileSync(path.join(siteDir, 'files.json'), 'utf8'));
  for (const f of manifest.precache) fetched.add(f === './' ? 'index.html' : f);
  fetched.add('files.json');
  fetched.add('sw.js');
  let raw = 0, gzip = 0;
  for (const f of fetched) {
    const file = path.join(siteDir, f);
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 6 }).length;
  }
  return { files: fetched.size, rawBytes: raw, gzipBytes: gzip };
}

async function firstFrame(browser, url) {
  const firsts = [], complete = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5 });
    const page = await context.newPage();
    await page.goto(url + '?nocache');
    await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0 && window.skirmora.imagesPending === 0,
                               null, { polling: 'raf' });
    const t = await page.evaluate(() => ({ first: window.skirmora.firstFrameAt, now: performance.now() }));
    firsts.push(t.first);
    complete.push(t.now);
    await context.close();
  }
  return { firstFrameMs: round(median(firsts), 1), menuWithArtMs: round(median(complete), 1) };
}

async function largestBattle(browser, url) {
  const { context, page } = await openGame(browser, url + '?seed=7&lang=en');
  await seedSave(page, ['--soldiers', '24', '--force', '21', '--stats']);
  for (const line of ['tap BtnLoadGame', 'wait 0.5', 'tap BtnLoadSaveGame_1', 'wait 3', 'tapsector 57',
                      'tap BtnBattleTravel', 'wait 2.5', 'tap BtnBeginBattle', 'wait 0.5']) {
    const answer = await run(page, line);
    if (answer && answer.error) throw new Error(line + ': ' + answer.error);
  }
  await settleImages(page);
  const state = await run(page, 'state');
  const left = state.battle.fighters.filter((f) => f.left).length;
  const right = state.battle.fighters.length - left;
  // Frames the game runs by itself, as a player sees them, in chunks kept while the fight goes on.
  const times = { work: [], gaps: [] };
  let fighting = true;
  while (fighting && times.work.length < battleFrames) {
    const chunk = await page.evaluate(async (n) => {
      const sk = window.skirmora;
      sk.frameTimes.length = 0;
      const gaps = [];
      let last = performance.now();
      await new Promise((resolve) => {
        const tick = (t) => {
          gaps.push(t - last);
          last = t;
          if (sk.frameTimes.length >= n) resolve(); else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
      return { work: sk.frameTimes.slice(0, n), gaps: gaps.slice(1) };
    }, 60);
    fighting = (await run(page, 'state')).battle.phase === 'fighting';
    if (fighting) {
      times.work.push(...chunk.work);
      times.gaps.push(...chunk.gaps);
    }
  }
  await context.close();
  return {
    soldiers: left,
    enemies: right,
    frames: times.work.length,
    workMedianMs: round(median(times.work)),
    workP95Ms: round(percentile(times.work, 0.95)),
    workMaxMs: round(Math.max(...times.work)),
    frameIntervalMedianMs: round(median(times.gaps)),
  };
}

const server = await serve();
const browser = await launch();
try {
  const transfer = await firstVisit(browser, server.url);
  const start = await firstFrame(browser, server.url);
  const battle = await largestBattle(browser, server.url);
  console.log(`first visit: ${transfer.files} files, ${(transfer.rawBytes / 1e6).toFixed(2)} MB raw, ` +
              `${(transfer.gzipBytes / 1e6).toFixed(2)} MB gzip (target < 3 MB)`);
  console.log(`navigation to the menu's first frame: ${start.firstFrameMs} ms (target < 1000 ms); ` +
              `with all its art: ${start.menuWithArtMs} ms (median of ${runs})`);
  console.log(`largest battle (${battle.soldiers} vs ${battle.enemies}, ${battle.frames} frames): ` +
              `work per frame median ${battle.workMedianMs} ms, p95 ${battle.workP95Ms} ms, ` +
              `max ${battle.workMaxMs} ms (target < 8 ms); frame interval ${battle.frameIntervalMedianMs} ms`);
  console.log(JSON.stringify({ transfer, start, battle }));
} finally {
  await browser.close();
  server.stop();
}
