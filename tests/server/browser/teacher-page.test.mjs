// The teacher page as a teacher uses it, in Debian's Chromium: set up an account, sign in,
// watch the class grid fill while a student plays, keep the roster, and export the journal.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { freshFolder, startServices, startBrowser, playGame, cleanUp } from './harness.mjs';

const PASSPHRASE = 'tide pools at dawn';
let folder;
let services;
let browser;

before(async () => {
  folder = freshFolder('browser');
  services = await startServices(folder);
  browser = await startBrowser(folder);
});

after(async () => {
  await browser?.close();
  await services?.stop();
  cleanUp(folder);
});

// The row of the grid for `name`, and its Tag cell's words.
async function tagCell(page, name) {
  const row = page.getByRole('row', { name: new RegExp(name) });
  return (await row.getByRole('cell').nth(1).textContent()).trim();
}

test('the set-up token makes a teacher account and gives it the class', async () => {
  const page = await browser.newPage();
  await page.goto(services.url + '/');
  assert.equal(await page.title(), 'Teacher sign-in - Reefscope');
  await page.getByLabel('Set-up token').fill(services.token);
  await page.getByRole('button', { name: 'Sign in for set-up' }).click();
  await page.getByRole('link', { name: 'Teacher accounts' }).click();
  await page.getByLabel('Name').fill('Marina Castillo');
  await page.getByLabel(/^Passphrase/).fill(PASSPHRASE);
  await page.getByRole('button', { name: 'Add teacher' }).click();
  assert.match(await page.getByRole('status').textContent(), /Added the teacher Marina Castillo/);

  await page.goto(services.url + '/class/REEF5/roster');
  await page.getByLabel('Teacher', { exact: true }).selectOption({ label: 'Marina Castillo' });
  await page.getByRole('button', { name: 'Give the class' }).click();
  assert.match(await page.getByRole('status').textContent(), /Gave REEF5 to Marina Castillo/);
  await page.getByRole('button', { name: 'Sign out' }).click();
  assert.equal(await page.title(), 'Teacher sign-in - Reefscope');
  await page.close();
});

test('the teacher signs in with the keyboard and sees the grid fill while a student plays',
     async () => {
  const page = await browser.newPage();
  await page.goto(services.url + '/login');
  // Name field has the focus; everything from here is typed.
  await page.keyboard.type('Marina Castillo');
  await page.keyboard.press('Tab');
  await page.keyboard.type(PASSPHRASE);
  await page.keyboard.press('Enter');
  await page.waitForURL(services.url + '/');
  assert.match(await page.getByRole('navigation').textContent(), /Signed in as Marina Castillo/);
  await page.getByRole('link', { name: 'REEF5' }).click();
  await page.waitForFunction(() => /Live/.test(document.getElementById('live-status').textContent));
  assert.equal(await tagCell(page, 'Kai Nakamura'), 'not started');

  // Marks this very page: a reload would lose it.
  await page.evaluate(() => { window.sameVisit = true; });
  const run = await playGame(services, folder, 'Kai Nakamura');
  assert.equal(run.code, 0, run.output);
  await page.waitForFunction(() => {
    const row = [...document.querySelectorAll('tr')].find((r) => /Kai Nakamura/.test(r.textContent));
    return row && !/not started/.test(row.cells[2].textContent);
  }, null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.sameVisit), true, 'updated without a reload');
  assert.match(await tagCell(page, 'Kai Nakamura'), /^(completed|ended|playing now)/);
  // The time of the latest report is shown in this browser's time zone, UTC kept in the title.
  const stamp = page.getByRole('row', { name: /Kai Nakamura/ }).locator('time').first();
  assert.match(await stamp.getAttribute('title'), /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);

  await page.getByRole('link', { name: 'Kai Nakamura' }).click();
  assert.match(await page.getByRole('heading', { level: 3 }).first().textContent(), /dive|visit|Hunt/);
  const position = page.locator('details').first();
  assert.equal(await position.locator('summary').textContent(), 'details');
  assert.equal(await position.getAttribute('open'), null, 'positions stay hidden until asked for');
  await page.close();
});

test('the teacher adds and removes a student, and exports the journal', async () => {
  const page = await browser.newPage();
  await page.goto(services.url + '/class/REEF5/roster');
  await page.getByLabel('First name').first().fill('Zoë');
  await page.getByLabel('Last name').first().fill('Ångström');
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  assert.equal(await page.getByRole('status').textContent(), 'Added Zoë Ångström.');
  assert.ok(await page.getByRole('rowheader', { name: 'Zoë Ångström' }).isVisible());

  await page.getByRole('button', { name: 'Remove Zoë Ångström' }).click();
  assert.match(await page.locator('.warn').textContent(), /Their 0 reports will be deleted/);
  await page.getByRole('button', { name: /^Yes, remove Zoë Ångström/ }).click();
  assert.equal(await page.getByRole('status').textContent(), 'Removed Zoë Ångström and their 0 reports.');
  assert.equal(await page.getByRole('rowheader', { name: 'Zoë Ångström' }).count(), 0);

  await page.goto(services.url + '/class/REEF5');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('link', { name: 'Export the journal (CSV)' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), 'REEF5-journal.csv');
  const csv = readFileSync(await download.path(), 'utf8');
  const lines = csv.replace(/^\uFEFF/, '').split('\r\n');
  assert.equal(lines[0], 'Student,Activity,Session,Time (UTC),What,Position,Arrived late');
  assert.ok(lines.some((line) => line.startsWith('Kai Nakamura,Tag,')), csv);
  await page.close();
});

test('a lock reaches a device that remembers its student at its next progress check', async () => {
  // Kai's headset from the earlier test remembers him: it signs in again by itself.
  const page = await browser.newPage();
  await page.goto(services.url + '/class/REEF5');
  await page.getByRole('button', { name: 'Lock Tag' }).click();
  assert.match(await page.locator('.notice').textContent(), /^Tag locked\./);

  // Long enough for the hunt, which comes first, and the menu's turn to the tag dive after it.
  const locked = await playGame(services, folder, 'Kai Nakamura', ['--max-seconds', '120']);
  assert.match(locked.output, /dashboard <- POST \/findUserProgress/, locked.output);
  assert.doesNotMatch(locked.output, /chooses TAG DIVE/, locked.output);

  // Unlocked again, the same device goes in: the refusal was the lock's doing.
  await page.goto(services.url + '/class/REEF5');
  await page.getByRole('button', { name: 'Unlock Tag' }).click();
  const unlocked = await playGame(services, folder, 'Kai Nakamura', ['--max-seconds', '120']);
  assert.match(unlocked.output, /chooses TAG DIVE/, unlocked.output);
  await page.close();
});
