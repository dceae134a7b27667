// The browser build played in Debian's headless chromium (WebGL 2 on ANGLE over SwiftShader),
// driven through the DevTools protocol: the cases below, each a named function of the run's
// context, in order (docs/web.md lists them).
// Usage: node tests/web/browser-test.mjs [--desktop build/default/app/eggscend] [--out DIR] [--only NAME,...]
// It serves build/web itself (web/serve.py). Prints the sizes and the time to the first frame.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const desktop = path.resolve(option('--desktop', path.join(root, 'build/default/app/eggscend')));
const out = path.resolve(option('--out', fs.mkdtempSync(path.join(os.tmpdir(), 'eggscend-web-'))));
fs.mkdirSync(out, { recursive: true });
const only = option('--only', '').split(',').filter(Boolean);
const web = path.join(root, 'build/web');
const step = '0.016666667';

let failures = 0, passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++;
  else failures++;
}

// --- the server ---------------------------------------------------------------------------------
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web/serve.py'), web, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (chunk) => {
      const m = String(chunk).match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ server, origin: `http://127.0.0.1:${m[1]}` });
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

// --- a page of the game with its console trace ----------------------------------------------------
async function openGame(browser, query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true });
  const game = { page, trace: [], lines: [], errors: [] };
  page.on('console', (message) => {
    const text = message.text();
    game.lines.push(text);
    if (text.startsWith('{')) {
      try { game.trace.push(JSON.parse(text)); } catch (e) { /* not a trace line */ }
    }
  });
  page.on('pageerror', (error) => game.errors.push(String(error)));
  return game;
}

async function until(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
// Every write of the data folder so far (if any) has reached IndexedDB, and no new one came for 0.3 s
// (a write's request reaches the page's thread a moment after the trace line that follows it).
async function storedAway(game) {
  let settled = 0;
  await until('the data folder in IndexedDB', async () => {
    const done = await game.page.evaluate(() => {
      const s = Module.storage;
      return !s.busy && s.synced === s.requested ? s.requested + 1 : 0;  // 1: nothing written yet
    });
    if (done && done === settled) return true;
    settled = done;
    await new Promise((r) => setTimeout(r, 300));
    return false;
  }, 30);
}
const matches = (line, fields) => Object.entries(fields).every(([k, v]) => line[k] === v);
const traceHas = (game, fields) => game.trace.find((line) => matches(line, fields));
// The first line with `fields` after the first line with `earlier`.
const traceAfter = (game, earlier, fields) => {
  const start = game.trace.findIndex((line) => matches(line, earlier));
  return start < 0 ? undefined : game.trace.slice(start).find((line) => matches(line, fields));
};

// --- PNG: the pixels of a screenshot (8-bit RGB or RGBA, no interlace) ---------------------------
import zlib from 'node:zlib';
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('ascii', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error(`${file}: an unsupported PNG`);
    }
    if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  return { width, height, channels, pixels };
}
function meanDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { size: false };
  const sum = [0, 0, 0];
  for (let i = 0; i < a.width * a.height; i++)
    for (let c = 0; c < 3; c++) sum[c] += Math.abs(a.pixels[i * a.channels + c] - b.pixels[i * b.channels + c]);
  return { size: true, channels: sum.map((s) => s / (a.width * a.height)) };
}

// --- the run's context: the server, the browser, fresh profiles ------------------------------------
const { server, origin } = await serve();
const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=540,960',
  '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // chromium refuses root otherwise
const profiles = [];
// A browser on a profile of its own (nothing stored yet) unless given one, closed after its case.
async function launch(extra = [], profile = null) {
  if (!profile) {
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'eggscend-chromium-'));
    profiles.push(profile);
  }
  const browser = await puppeteer.launch({ executablePath: chromium, args: [...flags, ...extra],
    userDataDir: profile, protocolTimeout: 300000 });
  browsers.push(browser);
  browser.profile = profile;
  return browser;
}
const browsers = [];
const gameQuery = (more) => `${origin}/?scene=Game&trace=console&mute${more ? '&' + more : ''}`;
// The browser is killed with its tabs: no pagehide, nothing after; then started again on its profile.
async function killAndRestart(browser) {
  const gone = new Promise((resolve) => browser.process().once('exit', resolve));
  browser.process().kill('SIGKILL');
  await gone;
  browsers.splice(browsers.indexOf(browser), 1);
  return launch([], browser.profile);
}

// --- the cases -----------------------------------------------------------------------------------
const cases = [];
const test = (name, run) => cases.push({ name, run });

// The files the page loads, as they are and as they are sent (scripts/web precompresses them and
// --serve sends the copy the browser takes); the first frame over a slow connection.
test('sizes', async () => {
  const loaded = ['index.html', 'eggscend.js', 'eggscend.wasm', 'eggscend.data', 'eggscend.worker.js'];
  const size = (f) => (fs.existsSync(path.join(web, f)) ? fs.statSync(path.join(web, f)).size : 0);
  const total = (suffix) => loaded.reduce((sum, f) => sum + (size(f + suffix) || size(f)), 0);
  console.log(`files: ${loaded.map((f) => `${f} ${(size(f) / 1e6).toFixed(2)} MB`).join(', ')}; in all ${(total('') / 1e6).toFixed(2)} MB,` +
    ` gzip ${(total('.gz') / 1e6).toFixed(2)} MB, brotli ${(total('.br') / 1e6).toFixed(2)} MB`);
  check(total('') < 15e6, `the page's files come to under 15 MB (${(total('') / 1e6).toFixed(2)} MB)`);
  const game = await openGame(await launch());
  const sent = {};
  game.page.on('response', (r) => { sent[r.url().split('/').pop()] = r.headers()['content-encoding'] || 'none'; });
  const session = await game.page.target().createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  // Every share the loading bar shows on the way.
  await game.page.evaluateOnNewDocument(() => {
    window.eggscendBar = [];
    document.addEventListener('DOMContentLoaded', () => {
      const fill = document.getElementById('fill');
      new MutationObserver(() => window.eggscendBar.push(parseFloat(fill.style.width))).observe(fill, { attributes: true });
    });
  });
  await game.page.goto(gameQuery());
  const first = await until('the first frame', () => game.page.evaluate(() => window.eggscendFirstFrame), 240);
  console.log(`navigation to the first frame at 1.6 Mbit/s and 150 ms: ${(first / 1000).toFixed(1)} s`);
  // The WebAssembly is nearly all of the bytes: the bar moves with it, share by share, to the end.
  const bar = await game.page.evaluate(() => window.eggscendBar);
  const between = new Set(bar.filter((share) => share > 10 && share < 85));
  check(between.size >= 10 && Math.max(...bar) === 100,
    `the loading bar follows the download (${between.size} shares between 10 and 85 %, up to ${Math.max(...bar)} %)`);
  check(['eggscend.wasm', 'eggscend.data', 'eggscend.js'].every((f) => sent[f] === 'gzip' || sent[f] === 'br'),
    `the large files are sent compressed (${JSON.stringify(sent)})`);
});

// Frame rate side by side: the same 20 game seconds of the bot at a fixed step (seed 3, 540 x 960,
// density 1, no sound), every frame drawn without a cap, in the page (WebGL 2 on SwiftShader) and
// in the native build on its ES context (Mesa's llvmpipe, offscreen). Each side's figure is the
// frames between its first frame and its end over the wall time they took; the start-up is left
// out (the native one as the difference of a 2 s and a 22 s run). A measurement, not a check of speed.
test('frame rate', async () => {
  const seconds = 20, frames = Math.round(seconds / Number(step));
  const nativeRun = (length) => {
    const data = fs.mkdtempSync(path.join(out, 'frames-data-'));
    const start = process.hrtime.bigint();
    const run = spawnSync(desktop, ['--gles', '--window', '540x960', '--scene', 'Game', '--seed', '3', '--step', step,
      '--seconds', String(length), '--autoplay', 'win', '--mute', '--data-dir', data],
    { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', EGGSCEND_DEVICE_ID: 'web-test' } });
    check(run.status === 0, `the native ES run of ${length} s (${run.status} ${run.stderr})`);
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  const native = nativeRun(seconds + 2) - nativeRun(2);
  const game = await openGame(await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']));
  await game.page.evaluateOnNewDocument(() => {
    const log = console.log;
    console.log = (text, ...rest) => {
      if (String(text).startsWith('eggscend: the game stopped')) window.eggscendStopped = performance.now();
      log(text, ...rest);
    };
  });
  await game.page.goto(`${origin}/?scene=Game&seed=3&step=${step}&seconds=${seconds}&autoplay=win&mute`);
  const stopped = await until('the game to stop', () => game.page.evaluate(() => window.eggscendStopped), 600);
  const page = (stopped - await game.page.evaluate(() => window.eggscendFirstFrame)) / 1000;
  const rate = (wall) => (frames / wall).toFixed(1);
  console.log(`frame rate, ${frames} frames: page ${rate(page)} per s (${page.toFixed(2)} s), ` +
    `native ES ${rate(native)} per s (${native.toFixed(2)} s): the page at ${(native / page).toFixed(2)} of native`);
  check(page > 0 && native > 0, 'both sides drew their frames');
});

// The drawing buffer follows the screen's density up to 2.
test('density', async () => {
  const game = await openGame(await launch());
  await game.page.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, hasTouch: true });
  await game.page.goto(gameQuery());
  await until('the first frame', () => game.page.evaluate(() => window.eggscendFirstFrame), 60);
  const ratio = await game.page.$eval('#canvas', (c) => c.width / c.clientWidth);
  check(Math.abs(ratio - 2) < 0.01, `at a density of 3 the canvas draws 2 pixels a point (${ratio.toFixed(2)})`);
});

// The same moment on both ES drivers (a fresh profile: no saved data yet): 2 game seconds at a fixed step, seed 3.
test('screenshot', async () => {
  const desktopShot = path.join(out, 'desktop-es.png');
  const shotData = fs.mkdtempSync(path.join(out, 'shot-data-'));
  const shot = spawnSync(desktop, ['--gles', '--scene', 'Game', '--seed', '3', '--step', step, '--seconds', '2',
    '--mute', '--data-dir', shotData, '--screenshot', desktopShot],
  { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', EGGSCEND_DEVICE_ID: 'web-test' } });
  check(shot.status === 0, `the desktop ES screenshot (${shot.status} ${shot.stderr})`);
  const game = await openGame(await launch());
  await game.page.goto(`${origin}/?scene=Game&seed=3&step=${step}&seconds=2&mute`);
  await until('the game to stop', () => game.lines.some((l) => l.startsWith('eggscend: the game stopped')), 60);
  const canvas = await game.page.$('#canvas');
  const browserShot = path.join(out, 'browser-webgl2.png');
  await canvas.screenshot({ path: browserShot });
  const difference = meanDifference(readPng(desktopShot), readPng(browserShot));
  check(difference.size && difference.channels.every((d) => d <= 12),
    `the canvas matches the desktop ES screenshot (mean difference per channel ${difference.channels?.map((d) => d.toFixed(2)).join(', ')})`);
});

// The bot clears level 0; the save reaches IndexedDB; a reload finds it, and so does the desktop
// game, given the browser's files (the same bytes, key and check).
test('save', async () => {
  const browser = await launch();
  let game = await openGame(browser);
  await game.page.goto(gameQuery('seed=1&autoplay=win'));
  const first = await until('the first frame', () => game.page.evaluate(() => window.eggscendFirstFrame), 60);
  console.log(`navigation to the first frame: ${(first / 1000).toFixed(2)} s`);
  await until('level_end with success', () => traceHas(game, { event: 'level_end', success: true }), 240);
  check(traceHas(game, { event: 'level_end', success: true, level: 0 }), 'the bot cleared level 0');
  await until('the level\'s save_written', () => traceAfter(game, { event: 'level_end' }, { event: 'save_written' }), 30);
  await storedAway(game);
  const stored = await game.page.evaluate(() => {
    const folder = {};
    for (const name of FS.readdir('/eggscend')) {
      if (name === '.' || name === '..' || FS.isDir(FS.stat('/eggscend/' + name).mode)) continue;
      folder[name] = Array.from(FS.readFile('/eggscend/' + name));
    }
    return { folder, device: FS.readFile('/etc/machine-id', { encoding: 'utf8' }).trim() };
  });
  check(game.errors.length === 0, `no page errors (${game.errors.join('; ')})`);

  game.trace.length = 0;
  await game.page.goto(gameQuery());
  await until('save_loaded', () => traceHas(game, { event: 'save_loaded' }), 60);
  check(traceHas(game, { event: 'save_loaded', level: 1, from: 'main' }), 'after the reload the saved level 1 is loaded');

  const folder = path.join(out, 'from-browser');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  for (const [name, bytes] of Object.entries(stored.folder)) fs.writeFileSync(path.join(folder, name), Buffer.from(bytes));
  const desktopTrace = path.join(out, 'desktop-reads.jsonl');
  const read = spawnSync(desktop, ['--headless', '--scene', 'Game', '--seconds', '0.5', '--data-dir', folder,
    '--trace', desktopTrace], { env: { ...process.env, EGGSCEND_DEVICE_ID: stored.device, ALSOFT_DRIVERS: 'null' } });
  const desktopLines = read.status === 0 ? fs.readFileSync(desktopTrace, 'utf8').split('\n').filter(Boolean).map(JSON.parse) : [];
  check(desktopLines.some((l) => l.event === 'save_loaded' && l.level === 1 && l.from === 'main'),
    'the desktop game loads the browser\'s save of level 1');
});

// What the game has told of a won level is kept by a tab that dies the moment it is told: the
// reload, in the same browser, loads the next level.
const killPoints = [
  { event: 'save_written' },
  { event: 'ui_active', object: 'TapToContinue', active: true },  // the card that says the level is done
];
test('kill at the win', async () => {
  for (const point of killPoints) {
    const browser = await launch();
    const game = await openGame(browser);
    await game.page.goto(gameQuery('seed=1&autoplay=win'));
    await until('level_end with success', () => traceHas(game, { event: 'level_end', success: true }), 240);
    await until(JSON.stringify(point), () => traceAfter(game, { event: 'level_end' }, point), 30);
    const again = await openGame(await killAndRestart(browser));
    await again.page.goto(gameQuery());
    const loaded = await until('save_loaded', () => traceHas(again, { event: 'save_loaded' }), 60).catch(() => null);
    check(loaded && loaded.level === 1, `killed at ${JSON.stringify(point)}, the reload loads level 1 (${loaded ? loaded.level : 'nothing'})`);
  }
});

// Two tabs of the game on one origin would write the data folder over each other: the second one
// waits, saying so, and starts once the first has gone.
test('two tabs', async () => {
  const browser = await launch();
  const first = await openGame(browser);
  await first.page.goto(gameQuery());
  await until('the first tab\'s first frame', () => first.page.evaluate(() => window.eggscendFirstFrame), 60);
  const second = await openGame(browser);
  await second.page.goto(gameQuery());
  const said = await until('the second tab\'s message', () => second.page.$eval('#status', (e) => e.textContent)
    .then((t) => (t.includes('already open') ? t : null)), 30).catch(() => '');
  const started = await second.page.evaluate(() => typeof Module !== 'undefined' && !!Module.storage);
  check(said && !started, `the second tab does not start and says why ("${said}")`);
  await first.page.close();
  const frame = await until('the second tab\'s first frame', () => second.page.evaluate(() => window.eggscendFirstFrame), 60)
    .catch(() => null);
  check(frame, 'once the first tab has closed the second one starts');
});

// Files the page fetches in a case (scripts, remote answers), served from build/web/test-files.
function serveFiles(files) {
  const folder = path.join(web, 'test-files');
  fs.mkdirSync(folder, { recursive: true });
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), text);
  return (name) => `/test-files/${name}`;
}
// Hides a game's tab the way a browser does: another tab comes to the front.
async function hide(game) {
  const other = await game.page.browser().newPage();
  await other.bringToFront();
  await until('the tab hidden', () => game.page.evaluate(() => document.visibilityState === 'hidden'), 10);
  return other;
}
// The page's AudioContexts, gathered as they are made.
const gatherAudio = (page) => page.evaluateOnNewDocument(() => {
  const Base = window.AudioContext;
  window.audioContexts = [];
  window.AudioContext = class extends Base {
    constructor(...args) { super(...args); window.audioContexts.push(this); }
  };
});

// Hidden, or blurred for the first time, the game in play opens its pause card; hidden, its sound
// is suspended until the tab is shown again.
test('hidden tab', async () => {
  const browser = await launch();
  for (const how of ['blur', 'hidden']) {
    const game = await openGame(browser);
    await gatherAudio(game.page);
    await game.page.goto(`${origin}/?scene=Game&trace=console&seed=1&autoplay=win`);
    await until('play', () => traceHas(game, { event: 'ui_active', object: 'PauseButton', active: true }), 60);
    let other = null;
    if (how === 'blur') await game.page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    else other = await hide(game);
    // The card's frame runs at once; game_pause itself is traced at the next frame (none while hidden).
    const pause = await until('the pause card', () => traceHas(game, { event: 'ui_active', object: 'PauseCard', active: true }), 10)
      .catch(() => null);
    check(pause, `${how}, the game opens its pause card`);
    if (how === 'hidden') {
      const sound = () => game.page.evaluate(() => window.audioContexts.map((c) => c.state).join(','));
      const hiddenSound = await until('the sound suspended', () => sound().then((s) => (s && !s.includes('running') ? s : null)), 10)
        .catch(() => 'running');
      await game.page.bringToFront();
      await other.close();
      const shownSound = await until('the sound back', () => sound().then((s) => (s.includes('running') ? s : null)), 10)
        .catch(() => 'suspended');
      check(hiddenSound.includes('suspended') && shownSound.includes('running'),
        `hidden, the AudioContext is suspended (${hiddenSound}), shown again it runs (${shownSound})`);
    }
    await game.page.close();
  }
});

// What a quit would keep is kept without one: the hat chosen in the shop, saved when the tab is
// hidden, is worn after the browser is killed and started again.
test('hat kept', async () => {
  const url = serveFiles({ 'choose-hat.jsonl': [
    '{"set_record": {"unlockedHats": ["party"], "selectedHat": "cap"}}',
    '{"until": {"event": "save_written"}}',
    '{"load_scene": "PlayerShop"}',
    '{"until": {"event": "shop_view", "current": 0}}',
    '{"press": "ShopRightButton"}',
    '{"until": {"event": "shop_view", "hatId": "party"}}',
    '{"press": "ShopSelectButton"}',
    '{"until": {"event": "hat_worn", "hatId": "party", "scene": "Game"}}', ''].join('\n') });
  const browser = await launch();
  const game = await openGame(browser);
  await game.page.goto(gameQuery(`script=${url('choose-hat.jsonl')}`));
  await until('the hat chosen', () => traceHas(game, { event: 'hat_selected', hatId: 'party' }), 60);
  await until('the Game scene again', () => traceHas(game, { event: 'hat_worn', hatId: 'party', scene: 'Game' }), 30);
  await hide(game);
  await until('the record saved', () => traceAfter(game, { event: 'hat_selected' }, { event: 'save_queued' }), 30);
  await storedAway(game);  // the hidden tab runs no frames: save_written would come when it is shown
  const again = await openGame(await killAndRestart(browser));
  await again.page.goto(gameQuery());
  const worn = await until('hat_worn', () => traceHas(again, { event: 'hat_worn', scene: 'Game' }), 60).catch(() => null);
  check(worn && worn.hatId === 'party', `the hat chosen before the kill is worn (${worn ? worn.hatId : 'none'})`);
});

// The browser's keys stay the browser's; only Escape, the game's back key, reaches the game, and
// only from the focused canvas.
test('keys', async () => {
  const game = await openGame(await launch());
  await game.page.evaluateOnNewDocument(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push(e), true);  // before the page's own
  });
  await game.page.goto(gameQuery());
  await until('the first frame', () => game.page.evaluate(() => window.eggscendFirstFrame), 60);
  const browserKeys = ['F5', 'F11', 'F12', 'Tab', 'Backspace', 'ArrowLeft', 'ArrowDown', 'Space'];
  for (const key of browserKeys) await game.page.keyboard.press(key);
  await game.page.keyboard.down('Control');
  await game.page.keyboard.press('KeyR');
  await game.page.keyboard.up('Control');
  const taken = await game.page.evaluate(() => window.keysSeen.filter((e) => e.defaultPrevented).map((e) => e.key));
  const seen = await game.page.evaluate(() => window.keysSeen.length);
  check(seen === browserKeys.length + 2 && taken.length === 0, `the browser's keys keep their defaults (${seen} seen, taken: ${taken.join(' ') || 'none'})`);
  // Escape is the game's back key, only from the focused canvas. On the title a phone's back would
  // leave the app; a tab has nothing to leave to, so the game plays on (it once stopped, frozen).
  const stopped = () => game.lines.some((l) => l.startsWith('eggscend: the game stopped'));
  await game.page.focus('#canvas');
  await game.page.keyboard.press('Escape');
  await new Promise((r) => setTimeout(r, 1000));
  check(!stopped(), 'Escape on the title leaves the game playing in its tab');
  await game.page.goto(gameQuery('seed=1&autoplay=win'));
  const inPlay = () => game.trace.some((e) => e.event === 'ui_active' && e.object === 'ProgressIndicator' && e.active);
  await until('play', inPlay, 60);
  const pausedByGame = () => game.trace.some((e) => e.event === 'game_pause' && [].concat(e.by).includes('game'));
  await game.page.evaluate(() => document.activeElement.blur());
  await game.page.keyboard.press('Escape');
  await new Promise((r) => setTimeout(r, 1000));
  const beside = pausedByGame();
  await game.page.focus('#canvas');
  await game.page.keyboard.press('Escape');
  const onCanvas = await until('the pause card', pausedByGame, 10).catch(() => false);
  check(!beside && onCanvas, `Escape during play opens the pause card only from the focused canvas (beside it: ${beside}, on it: ${onCanvas})`);
});

// Storage that does not keep the data folder is told to the player once; no save is reported
// written; no write-back stays busy. A database cleared during play is opened anew and written again.
const storageFaults = [
  ['a quota of 1 byte', (page, session) => session.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 })],
  ['IndexedDB refused', (page) => page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
  })],
];
test('storage faults', async () => {
  for (const [what, fault] of storageFaults) {
    const browser = await launch();
    const game = await openGame(browser);
    const session = await game.page.target().createCDPSession();
    await fault(game.page, session);
    await game.page.goto(gameQuery('seed=1&autoplay=win'));
    await until('level_end with success', () => traceHas(game, { event: 'level_end', success: true }), 240);
    const failed = await until('save_failed', () => traceAfter(game, { event: 'level_end' }, { event: 'save_failed' }), 30)
      .catch(() => null);
    await until('no write-back busy', () => game.page.evaluate(() => !Module.storage.busy), 30);
    const told = await game.page.$eval('#notice', (e) => (e.style.display === 'block' ? e.textContent : ''));
    check(failed && !traceAfter(game, { event: 'level_end' }, { event: 'save_written' }) && told.includes('not keeping your progress'),
      `${what}: the level's save fails (${failed ? failed.error : 'no save_failed'}) and the player is told ("${told.slice(0, 48)}")`);
  }
  const browser = await launch();
  const game = await openGame(browser);
  await game.page.goto(gameQuery('seed=1&autoplay=win'));
  await until('the level\'s save_written', () => traceAfter(game, { event: 'level_end' }, { event: 'save_written' }), 240);
  const session = await game.page.target().createCDPSession();
  await session.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  // The quit's saves ask for a write-back from the writer's thread, a moment after the call: wait
  // for that request before waiting for the folder to be stored (a slow machine took over 0.3 s).
  const asked = await game.page.evaluate(() => Module.storage.requested);
  await game.page.evaluate(() => Module._eggscend_keep_progress());
  await until('the write-back after the clearing', () => game.page.evaluate((n) => Module.storage.requested > n, asked), 30);
  await storedAway(game);
  const again = await openGame(await killAndRestart(browser));
  await again.page.goto(gameQuery());
  const loaded = await until('save_loaded', () => traceHas(again, { event: 'save_loaded' }), 60).catch(() => null);
  check(loaded && loaded.level >= 1 && loaded.from === 'main',
    `IndexedDB cleared during play: written again, the restart loads the level reached (${loaded ? loaded.level : 'fresh'})`);
});

// A value the game refuses is told on the cover, in place of the loading bar; an option the page
// does not take is left out with a warning.
test('address', async () => {
  const browser = await launch();
  let game = await openGame(browser);
  await game.page.goto(`${origin}/?seed=abc&mute`);
  const said = await until('the cover\'s reason', () => game.page.$eval('#status', (e) => e.textContent)
    .then((t) => (t.includes('cannot start') ? t : null)), 30).catch(() => '');
  check(said.includes('--seed'), `a bad seed is told on the cover ("${said}")`);
  await game.page.close();  // it holds the data folder's lock as long as it is open
  game = await openGame(browser);
  await game.page.goto(`${origin}/?levels=1&mute`);
  await until('the first frame', () => game.page.evaluate(() => window.eggscendFirstFrame), 60);
  check(game.lines.some((l) => l.includes('ignores ?levels')), '?levels is left out with a warning, and the game starts');
});

// A drag by touch events turns the tower.
test('touch', async () => {
  const game = await openGame(await launch());
  await game.page.goto(gameQuery('seed=1'));
  await until('the first frame', () => game.page.evaluate(() => window.eggscendFirstFrame), 60);
  await new Promise((r) => setTimeout(r, 500));
  await game.page.touchscreen.touchStart(400, 620);
  for (let x = 380; x >= 140; x -= 20) {
    await game.page.touchscreen.touchMove(x, 620);
    await new Promise((r) => setTimeout(r, 20));
  }
  await game.page.touchscreen.touchEnd();
  const turn = await until('tower_turn', () => traceHas(game, { event: 'tower_turn' }), 10).catch(() => null);
  check(turn && turn.degrees > 0, `a leftward touch drag turned the tower (${turn ? turn.degrees.toFixed(1) : 'no'} degrees)`);
});

// Remote configuration over the browser's fetch, from the page's own origin: an answer over the
// 1 MiB cap is refused (the defaults stay), a good one is put in force and cached, and a later
// failed fetch falls back to that cache. The first start shows the consent dialog, accepted by
// ?script=URL; later starts have the stored choice.
test('remote configuration', async () => {
  const browser = await launch();
  const configs = { 'too-large.json': JSON.stringify({ assignmentId: 'big', settings: { pad: 'x'.repeat(1100000) } }),
    'good.json': JSON.stringify({ assignmentId: 'web-test', settings: { reviewLevelInterval: 4 } }),
    'accept.jsonl': '{"until": {"event": "consent_dialog", "screen": "main"}, "timeout": 30}\n{"press": "ConsentAcceptButton"}\n' };
  fs.mkdirSync(path.join(web, 'test-remote'), { recursive: true });
  for (const [name, text] of Object.entries(configs)) fs.writeFileSync(path.join(web, 'test-remote', name), text);
  const fetchCases = [
    ['too-large.json', { origin: 'Default', status: 'Failed', assignmentId: null }],
    ['good.json', { origin: 'Remote', status: 'Success', assignmentId: 'web-test' }],
    ['missing.json', { origin: 'Cached', status: 'Failed', assignmentId: null }],
  ];
  try {
    for (const [name, expected] of fetchCases) {
      const game = await openGame(browser);
      await game.page.goto(`${origin}/?trace=console&mute&script=/test-remote/accept.jsonl&remote-config=${origin}/test-remote/${name}`);
      const line = await until('remote_config', () => traceHas(game, { event: 'remote_config' }), 60).catch(() => null);
      check(line && Object.entries(expected).every(([k, v]) => line[k] === v),
        `remote configuration from ${name}: ${JSON.stringify(line && { origin: line.origin, status: line.status, assignmentId: line.assignmentId })}`);
      if (name !== fetchCases[0][0]) {
        check(!traceHas(game, { event: 'consent_dialog' }), `the consent choice stored before survived the reload (${name})`);
      }
      await storedAway(game);
      await game.page.close();
    }
  } finally {
    fs.rmSync(path.join(web, 'test-remote'), { recursive: true, force: true });
  }
});

// Without WebGL 2 the page says why instead of starting.
test('no webgl', async () => {
  const browser = await launch(['--disable-webgl']);
  const bare = await browser.newPage();
  await bare.goto(`${origin}/`);
  const message = await bare.$eval('#status', (e) => e.textContent);
  check(message.includes('needs WebGL 2'), `without WebGL the page says so ("${message}")`);
});

// The page's play repeats the desktop's bit for bit: the bot at the desktop's fixed step, on a
// seed or two, gives every state hash (place, hash, groups) of the same run on the desktop, in
// order; the first line that differs is named. The desktop plays in a window of the canvas's size
// (SDL's offscreen driver), so both runs are a window's, advertisement cards and all.
const hashRuns = [{ seed: 1, seconds: 60 }, { seed: 2, seconds: 60 }];
const stateHashes = (lines) => lines.filter((l) => l.event === 'state_hash');
function firstDifference(desktopLines, pageLines) {
  const n = Math.min(desktopLines.length, pageLines.length);
  for (let i = 0; i < n; i++) {
    const a = desktopLines[i], b = pageLines[i];
    if (a.frame === b.frame && a.at === b.at && a.hash === b.hash && JSON.stringify(a.groups) === JSON.stringify(b.groups)) continue;
    const groups = Object.keys(a.groups).filter((g) => a.groups[g] !== (b.groups || {})[g]);
    return `state hash ${i + 1}: the desktop's at frame ${a.frame} (${a.at}), the page's at frame ${b.frame} (${b.at}); ` +
      `groups that differ: ${groups.join(', ') || 'none'}`;
  }
  return desktopLines.length === pageLines.length ? null
    : `the desktop traced ${desktopLines.length} state hashes, the page ${pageLines.length}`;
}
test('state hashes', async () => {
  const desktopRuns = hashRuns.map(({ seed, seconds }) => {
    const data = fs.mkdtempSync(path.join(out, `hash-data-${seed}-`));
    const trace = path.join(out, `desktop-hashes-${seed}.jsonl`);
    const run = spawnSync(desktop, ['--autoplay', '--seed', String(seed), '--step', step, '--seconds', String(seconds),
      '--window', '540x960', '--mute', '--data-dir', data, '--trace', trace],
    { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', EGGSCEND_DEVICE_ID: 'web-test' } });
    check(run.status === 0, `the desktop's run of seed ${seed}${run.status ? ` (${run.status} ${run.stderr})` : ''}`);
    return run.status === 0 ? fs.readFileSync(trace, 'utf8').split('\n').filter(Boolean).map(JSON.parse) : [];
  });
  const pages = await Promise.all(hashRuns.map(async ({ seed, seconds }) => {
    const game = await openGame(await launch());
    await game.page.goto(`${origin}/?seed=${seed}&autoplay&step=${step}&seconds=${seconds}&trace=console&mute`);
    await until(`the page's ${seconds} s of seed ${seed}`,
      () => game.lines.some((l) => l.startsWith('eggscend: the game stopped')), 60 + 4 * seconds);
    return game;
  }));
  hashRuns.forEach(({ seed }, i) => {
    const desktopHashes = stateHashes(desktopRuns[i]), pageHashes = stateHashes(pages[i].trace);
    const levels = pageHashes.filter((l) => l.at === 'level_end').length;
    const difference = firstDifference(desktopHashes, pageHashes);
    check(!difference && levels > 0 && pages[i].errors.length === 0,
      `seed ${seed}: the page's ${pageHashes.length} state hashes (${levels} at a level's end) are the desktop's` +
      `${difference ? `; ${difference}` : ''}${pages[i].errors.length ? `; page errors ${pages[i].errors.join('; ')}` : ''}`);
  });
});

// --- the run -------------------------------------------------------------------------------------
try {
  for (const { name, run } of cases) {
    if (only.length && !only.includes(name)) continue;
    console.log(`-- ${name}`);
    try {
      await run();
    } catch (error) {
      check(false, `${name}: ${error.stack || error}`);
    }
    while (browsers.length) await browsers.pop().close().catch(() => {});
  }
} finally {
  while (browsers.length) await browsers.pop().close().catch(() => {});
  server.kill();
  fs.rmSync(path.join(web, 'test-files'), { recursive: true, force: true });
  for (const profile of profiles) fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`browser test: ${passes} passed, ${failures} failed (output in ${out})`);
process.exit(failures ? 1 : 0);
