// Lighthouse's performance audit of the served site at its mobile profile (a mid-range phone on a
// slow 4G line, simulated), in Debian's headless Chromium: the score and each metric with its own
// score (0.9 and above is green). Usage: node bench/web/lighthouse.mjs [RUNS]  (after `make web`;
// the median run by score is reported, one JSON line last).
import { createRequire } from 'node:module';
import path from 'node:path';

import { buildDir, serve } from '../../tests/web/harness.mjs';

const require = createRequire(path.join(buildDir, 'node_modules', 'index.js'));
const lighthouse = (await import(require.resolve('lighthouse'))).default;
const chromeLauncher = await import(require.resolve('chrome-launcher'));

const runs = Number(process.argv[2] || 3);
const metrics = {
  'first-contentful-paint': 'FCP',
  'largest-contentful-paint': 'LCP',
  'total-blocking-time': 'TBT',
  'cumulative-layout-shift': 'CLS',
  'speed-index': 'SI',
};

const server = await serve();
const chrome = await chromeLauncher.launch({
  chromePath: process.env.SKIRMORA_CHROMIUM || '/usr/bin/chromium',
  chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'],
});
try {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    // Each run a first visit: no offline cache, no stored saves.
    const { lhr } = await lighthouse(server.url, {
      port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: ['performance'],
      disableStorageReset: false,
    });
    const figures = {};
    for (const [id, name] of Object.entries(metrics)) {
      const a = lhr.audits[id];
      figures[name] = { value: a.numericValue, shown: a.displayValue, score: a.score };
    }
    results.push({ score: lhr.categories.performance.score, metrics: figures,
                   runWarnings: lhr.runWarnings });
  }
  results.sort((a, b) => a.score - b.score);
  const median = results[Math.floor(results.length / 2)];
  const line = Object.entries(median.metrics)
    .map(([name, m]) => `${name} ${m.shown} (${m.score >= 0.9 ? 'green' : m.score >= 0.5 ? 'orange' : 'red'})`)
    .join(', ');
  console.log(`lighthouse mobile: performance ${Math.round(median.score * 100)} (target >= 95; scores of ` +
              `${runs} runs: ${results.map((r) => Math.round(r.score * 100)).join(', ')}); ${line}`);
  for (const w of median.runWarnings || []) console.log('  warning: ' + w);
  console.log(JSON.stringify({ lighthouse: median, scores: results.map((r) => r.score) }));
} finally {
  await chrome.kill();
  server.stop();
}
