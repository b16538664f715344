// Run records in the browser build: the committed autoplay campaigns replay in headless Chromium
// (WebAssembly) to exactly the result the native build gives, also when a highscore service on
// another site serves them; a damaged record, or one not allowed or not over http, is refused;
// and a campaign played on the page is recorded into its storage.
// Run with `node --test tests/web/` after `make web` and `make build`.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { openGame, root, run, settleImages, useSite, waitForState } from './harness.mjs';

const fixtures = path.join(root, 'tests', 'fixtures', 'runs');
const native = process.env.SKIRMORA_NATIVE || path.join(root, 'build', 'skirmora');

const site = useSite(before, after);

function nativeReplay(file) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skirmora-replay-'));
  try {
    const out = execFileSync(native, ['--headless', '--replay', file, '--data-dir', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
    return JSON.parse(out.toString().trim().split('\n').pop());
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A highscore service on another origin (another port of loopback) serving a_bytes at
// /open/... with the header that lets any page read it, and at /closed/... without.
async function otherSite(bytes) {
  const server = http.createServer((req, res) => {
    const headers = { 'Content-Type': 'application/octet-stream' };
    if (req.url.startsWith('/open/')) headers['Access-Control-Allow-Origin'] = '*';
    res.writeHead(200, headers);
    res.end(bytes);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: 'http://127.0.0.1:' + server.address().port, close: () => server.close() };
}

// The page's replay of a_bytes, served from this site as runs/NAME; its result object.
async function pageReplay(name, bytes, query = '&fast=1') {
  const context = await site.browser.newContext({ viewport: { width: 360, height: 640 } });
  try {
    const page = await context.newPage();
    await page.route('**/runs/' + name, (route) =>
      route.fulfill({ body: bytes, contentType: 'application/octet-stream' }));
    await page.goto(site.server.url + '?nocache=1&replay=runs/' + name + query);
    await page.waitForFunction(() => window.skirmora && window.skirmora.replayResult, null, { timeout: 240000 });
    return await page.evaluate(() => window.skirmora.replayResult);
  } finally {
    await context.close();
  }
}

describe('run records in the browser build', { timeout: 600000 }, () => {
  const names = fs.readdirSync(fixtures).filter((f) => f.endsWith('.run')).sort();

  test('there are recorded campaigns to replay', () => {
    assert.ok(names.length >= 3, 'scripts/make-run-fixtures makes them');
    assert.ok(fs.existsSync(native), 'the native build (make build) replays them for comparison');
  });

  for (const name of names) {
    test(`${name} replays in WebAssembly to the native build's result`, async () => {
      const file = path.join(fixtures, name);
      const expected = nativeReplay(file);
      assert.equal(expected.won, true);
      const got = await pageReplay(name, fs.readFileSync(file));
      assert.deepEqual(got, expected);
    });
  }

  test('?replay=best plays the best run kept in the browser', async () => {
    const file = path.join(fixtures, names[0]);
    const context = await site.browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(site.server.url + '?nocache=1');
      await page.evaluate((b64) => window.localStorage.setItem('skirmora-run:best', b64),
                          fs.readFileSync(file).toString('base64'));
      await page.goto(site.server.url + '?nocache=1&replay=best&fast=1');
      await page.waitForFunction(() => window.skirmora && window.skirmora.replayResult, null, { timeout: 240000 });
      assert.deepEqual(await page.evaluate(() => window.skirmora.replayResult), nativeReplay(file));
    } finally {
      await context.close();
    }
  });

  test('a damaged record, one from a site that does not allow it and one not over http are refused', async () => {
    const bytes = fs.readFileSync(path.join(fixtures, names[0]));
    bytes[bytes.length - 5] ^= 0x20;
    const damaged = await pageReplay('damaged.run', bytes);
    assert.match(damaged.error, /^damaged run record \(block \d+ fails its check value\)$/);

    const other = await otherSite(fs.readFileSync(path.join(fixtures, names[0])));
    const cases = [
      { replay: 'http://example.invalid/x.run', warning: 'cannot fetch the replay' },
      // Served, but without the answer header that lets another site's page read it.
      { replay: other.url + '/closed/highscore2/runs/3/record', warning: 'cannot fetch the replay' },
      { replay: 'file:///etc/hostname', warning: 'over http or https only' },
      { replay: 'javascript:alert(1)', warning: 'over http or https only' },
    ];
    for (const c of cases) {
      const context = await site.browser.newContext();
      try {
        const page = await context.newPage();
        const warnings = [];
        page.on('console', (m) => warnings.push(m.text()));
        await page.goto(site.server.url + '?nocache=1&replay=' + encodeURIComponent(c.replay));
        await page.waitForFunction(() => window.skirmora && window.skirmora.replayResult, null, { timeout: 30000 });
        assert.match((await page.evaluate(() => window.skirmora.replayResult)).error, /could not be fetched/, c.replay);
        assert.ok(warnings.some((w) => w.includes(c.warning)), c.replay + ': ' + warnings.join('\n'));
      } finally {
        await context.close();
      }
    }
    other.close();
  });

  test('a record the highscore service serves to any site plays', async () => {
    const file = path.join(fixtures, names[1]);
    const other = await otherSite(fs.readFileSync(file));
    const context = await site.browser.newContext({ viewport: { width: 360, height: 640 } });
    try {
      const page = await context.newPage();
      await page.goto(site.server.url + '?nocache=1&fast=1&replay=' +
                      encodeURIComponent(other.url + '/open/highscore2/runs/3/record'));
      await page.waitForFunction(() => window.skirmora && window.skirmora.replayResult, null, { timeout: 240000 });
      assert.deepEqual(await page.evaluate(() => window.skirmora.replayResult), nativeReplay(file));
    } finally {
      await context.close();
      other.close();
    }
  });

  test('a campaign played on the page is recorded into its storage', async () => {
    const game = await openGame(site.browser, site.server.url + '?seed=7&lang=en&nocache=1');
    try {
      await settleImages(game.page);
      assert.equal(await run(game.page, 'tap BtnNewGame'), null);
      await waitForState(game.page, (s) => s.view === 'popup');
      await run(game.page, 'wait 2');
      const record = await game.page.evaluate(() => window.localStorage.getItem('skirmora-run:latest'));
      assert.ok(record, 'the new game started a record');
      const bytes = Buffer.from(record, 'base64');
      assert.equal(bytes.subarray(0, 5).toString(), 'SKRUN');
    } finally {
      await game.context.close();
    }
  });
});
