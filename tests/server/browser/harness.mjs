// What the browser tests stand on: the classroom services started on a free port of 127.0.0.1
// over a fresh database, Debian's Chromium started with a fresh profile and no way off this
// machine, and the game itself played headless by its autopilot.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter } from 'node:path';
import { createInterface } from 'node:readline';

const binaryDir = process.env.REEFSCOPE_BINARY_DIR;
const sourceDir = process.env.REEFSCOPE_SOURCE_DIR;
if (!binaryDir || !sourceDir) throw new Error('run through CTest: REEFSCOPE_BINARY_DIR is not set');

/** A fresh folder, removed by `cleanUp`. */
export function freshFolder(name) {
  return mkdtempSync(join(tmpdir(), `reefscope-${name}-`));
}

/** Chromium from PATH (Debian's package), or from CHROMIUM when set. */
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH: run scripts/setup');
}

/**
 * Starts reefscope-server over a fresh database seeded with the demo class. Resolves with its
 * address, the set-up token it printed, and `stop()`.
 */
export async function startServices(folder) {
  const child = spawn(join(binaryDir, 'reefscope-server'),
                      ['--db', join(folder, 'classroom.db'), '--port', '0', '--seed',
                       join(sourceDir, 'content/classroom/demo.json')],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  child.stderr.on('data', (chunk) => log.push(String(chunk)));
  const lines = createInterface({ input: child.stdout });
  let token = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the services did not start: ' + log.join(''))),
                             20000);
    child.on('exit', (code) => reject(new Error(`the services stopped (${code}): ${log.join('')}`)));
    lines.on('line', (line) => {
      const printed = line.match(/^Set-up token .*: ([0-9a-f]{32})$/);
      if (printed) token = printed[1];
      const serving = line.match(/^Reefscope classroom services at (http:\/\/127\.0\.0\.1:\d+)$/);
      if (serving) {
        clearTimeout(timer);
        resolve(serving[1]);
      }
    });
  });
  if (!token) throw new Error('the services printed no set-up token');
  return {
    url,
    token,
    log,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.on('exit', () => resolve());
      child.kill('SIGTERM');
    }),
  };
}

/**
 * Debian's Chromium with a fresh profile, kept on this machine: no background traffic, no
 * updates, no sync, every host name but 127.0.0.1 unresolvable, and every request elsewhere
 * aborted before it leaves.
 */
export async function startBrowser(folder) {
  const { chromium } = await import('playwright-core');
  const args = ['--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--no-default-browser-check',
                '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(join(folder, 'profile'), {
    executablePath: chromiumPath(),
    headless: true,
    args,
    acceptDownloads: true,
    viewport: { width: 1024, height: 768 },  // a tablet held sideways
  });
  await context.route('**/*', (route) => {
    const { hostname } = new URL(route.request().url());
    return hostname === '127.0.0.1' ? route.continue() : route.abort();
  });
  return context;
}

/** Plays the game headless as `player` of class REEF5 against `services`; resolves on exit. */
export function playGame(services, folder, player, extra = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(join(binaryDir, 'reefscope'),
                        ['--headless', '--accounts-url', services.url + '/quick_class', '--dashboard-url',
                         services.url + '/api', '--data-dir', join(folder, 'game'), '--autoplay',
                         '--class-code', 'REEF5', '--player', player, ...extra],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('game hung: ' + output)); },
                             120000);
    child.on('exit', (code) => { clearTimeout(timer); resolve({ code, output }); });
  });
}

/** Removes `folder` and all within it. */
export function cleanUp(folder) {
  rmSync(folder, { recursive: true, force: true });
}
