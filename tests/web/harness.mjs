// Shared by the browser tests and the browser benchmark: serves the built site on a free loopback
// port and opens it in Debian's headless Chromium through playwright-core.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const buildDir = process.env.SKIRMORA_WEB_BUILD || path.join(root, 'build-web');
export const siteDir = path.join(buildDir, 'site');
const require = createRequire(path.join(buildDir, 'node_modules', 'index.js'));
const { chromium } = require('playwright-core');

// Starts tools' static server; resolves with {url, stop}.
export function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'web', 'tools', 'serve.py'), siteDir, '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the static server ended (${code})`)));
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const line = text.split('\n')[0];
      if (text.includes('\n')) resolve({ url: line.trim(), stop: () => child.kill() });
    });
  });
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.SKIRMORA_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A phone-shaped page with the game started (its first frame drawn).
export async function openGame(browser, url, { width = 360, height = 640, scale = 1.5, hasTouch = false } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (err) => problems.push(String(err)));
  await page.goto(url);
  await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0, null, { timeout: 30000 });
  return { context, page, problems };
}

// One automation command; its JSON answer (or null).
export function run(page, command) {
  return page.evaluate((c) => window.skirmora.run(c), command);
}

// Runs `state` until a_test(state) holds, letting the game run a few frames between tries.
export async function waitForState(page, test, { tries = 200, between = 'frames 6' } = {}) {
  let state = null;
  for (let i = 0; i < tries; ++i) {
    state = await run(page, 'state');
    if (test(state)) return state;
    await run(page, between);
  }
  throw new Error('the game never reached the state; last: ' + JSON.stringify(state));
}

// Waits until a named object is tappable, letting the game run meanwhile.
export async function whenShown(page, name) {
  for (let i = 0; i < 100; ++i) {
    const { names } = await run(page, 'names');
    if (names.includes(name)) return;
    await run(page, 'wait 0.1');
  }
  throw new Error(name + ' never became tappable');
}

export async function tapWhenShown(page, name) {
  await whenShown(page, name);
  return run(page, 'tap ' + name);
}

// Resolves after the page has painted a_count more frames.
export function nextPaints(page, count) {
  return page.evaluate((k) => new Promise((resolve) => {
    const start = window.skirmora.frames;
    const tick = () => (window.skirmora.frames >= start + k ? resolve() : requestAnimationFrame(tick));
    tick();
  }), count);
}

export async function settleImages(page) {
  await page.waitForFunction(() => window.skirmora.imagesPending === 0, null, { timeout: 30000 });
  await run(page, 'frames 1');
}

// The build's save check prefix (settings/build-settings.cmake, kept in the CMake cache).
export function checkPrefix() {
  const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
  return (cache.match(/^SKIRMORA_SAVE_CHECK_PREFIX:STRING=(.*)$/m) || [null, 'Skm'])[1];
}

// Writes a campaign with bench/make_save.py (its arguments after the map) into the page's
// localStorage, on the map of a new game, and reloads the page to the menu.
export async function seedSave(page, args) {
  await run(page, 'tap BtnNewGame');
  const { map } = await waitForState(page, (s) => s.view === 'popup' && s.map.length === 64);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skirmora-web-'));
  try {
    fs.writeFileSync(path.join(dir, 'map.json'), JSON.stringify(map));
    const prefix = checkPrefix();
    execFileSync('python3', [path.join(root, 'bench', 'make_save.py'), dir, '--map', path.join(dir, 'map.json'),
                             '--check-prefix', prefix, ...args]);
    const prefs = JSON.parse(fs.readFileSync(path.join(dir, 'prefs.json'), 'utf8'));
    // The desktop store's typed values are the page's too: one localStorage key each.
    await page.evaluate((p) => {
      for (const [k, v] of Object.entries(p)) localStorage.setItem('skirmora:' + k, JSON.stringify(v));
    }, prefs);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  await page.reload();
  await page.waitForFunction(() => window.skirmora && window.skirmora.frames > 0);
}
