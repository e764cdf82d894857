// Checks one generated gallery in a real Chromium: every page loads with all of its images,
// scripts and frames, every local link resolves, the navigation buttons step through the index
// and image pages, rollovers swap thumbnails, slide shows advance, frame galleries load pictures
// into "ImageFrame", and every page passes html-validate.
//
//   node gallery_check.mjs --dir GALLERY --start index.htm [--frames] [--slideshow 0|1|2]
//        [--shots OUTDIR] [--name LABEL] [--every-picture N] [--originals N]
// With --every-picture the rollover of every thumbnail is tried and the slide shows are run
// through all N pictures, each of which must load. With --originals the N thumbnails link to
// the copies of the originals in the gallery: each is fetched from the server and must be the
// file in the gallery byte for byte, and a click on a thumbnail opens its picture. A dialog (alert, confirm) always fails.
// Exits 0 when everything holds, 1 with one line per failure otherwise.

import fs from 'node:fs';
import path from 'node:path';
import { HtmlValidate } from 'html-validate';
import { launch, serve } from './browser.mjs';

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : def;
};
const flag = (name) => args.includes(`--${name}`);
const root = path.resolve(opt('dir'));
const start = opt('start', 'index.htm');
const slideshow = Number(opt('slideshow', '0'));
const frames = flag('frames');
const shots = opt('shots', '');
const label = opt('name', path.basename(root));
const failures = [];
const fail = (msg) => failures.push(`${label}: ${msg}`);

function listPages(dir) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...listPages(p));
    else if (/\.html?$/i.test(e.name)) out.push(path.relative(root, p));
  }
  return out.sort();
}

async function checkPage(page, base, rel) {
  const bad = [];
  // A request cut off because the page moved on (a preload, a slide show) is not a failure;
  // a missing file answers 404 and is caught below.
  const onFail = (r) => { if (r.failure()?.errorText !== 'net::ERR_ABORTED') bad.push(`${r.url()} (${r.failure()?.errorText})`); };
  const onResp = (r) => { if (r.status() >= 400) bad.push(`${r.url()} (HTTP ${r.status()})`); };
  const onError = (e) => bad.push(`script error: ${e.message}`);
  page.on('requestfailed', onFail);
  page.on('response', onResp);
  page.on('pageerror', onError);
  await page.goto(`${base}/${rel.split('/').map(encodeURIComponent).join('/')}`, { waitUntil: 'load' });
  await page.waitForTimeout(50);
  // Lazy thumbnails load once near the window and do not hold up "load": every one is fetched
  // and waited for here.
  for (const f of page.frames()) {
    await f.evaluate(() => { for (const i of document.images) i.loading = 'eager'; });
    await f.waitForFunction(() => [...document.images].every((i) => i.complete), null, { timeout: 5000 }).catch(() => {});
  }
  // Links and sources of the page and of its frames.
  const refs = [];
  for (const f of page.frames()) {
    refs.push(...await f.evaluate(() => {
      const r = [];
      for (const a of document.querySelectorAll('a[href]')) r.push(a.href);
      for (const i of document.querySelectorAll('img[src]')) r.push(i.src);
      for (const i of document.querySelectorAll('img')) if (!i.complete || i.naturalWidth === 0) r.push(`BROKEN:${i.src}`);
      for (const f of document.querySelectorAll('frame[src],iframe[src]')) r.push(f.src);
      return r;
    }));
  }
  page.off('requestfailed', onFail);
  page.off('response', onResp);
  page.off('pageerror', onError);
  for (const b of bad) fail(`${rel}: failed to load ${b}`);
  for (const r of refs) {
    if (r.startsWith('BROKEN:')) { fail(`${rel}: image did not render ${r.slice(7)}`); continue; }
    if (!r.startsWith(base)) continue;  // javascript:, about:blank, outside links
    const u = new URL(r);
    const target = path.join(root, decodeURIComponent(u.pathname));
    if (!fs.existsSync(target)) fail(`${rel}: link to missing ${u.pathname}`);
  }
}

async function main() {
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  // No page of a gallery opens a dialog: one means a name or text ran as script.
  page.on('dialog', (d) => { fail(`${page.url()}: dialog "${d.message()}"`); d.dismiss().catch(() => {}); });
  try {
    const pages = listPages(root);
    if (!pages.includes(start)) fail(`start page ${start} missing`);
    for (const rel of pages) {
      await checkPage(page, base, rel).catch(async (e) => {
        fail(`${rel}: ${e.message.split('\n')[0]}`);
        page.removeAllListeners('requestfailed');
        page.removeAllListeners('response');
        page.removeAllListeners('pageerror');
        await page.goto('about:blank').catch(() => {});
      });
    }

    await page.goto(`${base}/${start}`, { waitUntil: 'load' });
    if (shots) await page.screenshot({ path: path.join(shots, `${label}-index.png`) });
    const indexFrame = frames ? page.frames().find((f) => f !== page.mainFrame() && f.name() !== 'ImageFrame') : page.mainFrame();
    if (frames) {
      const imageFrame = page.frames().find((f) => f.name() === 'ImageFrame');
      if (!imageFrame) fail('no frame named ImageFrame');
      else if (indexFrame) {
        const before = imageFrame.url();
        const thumbs = await indexFrame.$$('table a[target="ImageFrame" i] img');
        if (thumbs.length < 2) fail('index frame has fewer than two thumbnails linking into ImageFrame');
        else {
          await thumbs[1].click();
          await page.waitForTimeout(300);
          if (imageFrame.url() === before) fail('clicking a thumbnail did not load ImageFrame');
        }
      }
    }
    await checkRollover(indexFrame);
    await walkNavigation(page, base);
    const buttons = opt('buttons', '');
    if (buttons) {
      // --buttons FROM=Label:target,Label:target;FROM2=...
      for (const spec of buttons.split(';')) {
        const [from, list] = spec.split('=');
        await checkButtons(page, base, from, Object.fromEntries(list.split(',').map((e) => e.split(':'))));
      }
    }
    if (opt('originals', '')) await checkOriginals(page, base, Number(opt('originals')));
    if (shots) await imageShot(page, base);
    if (slideshow === 1) await checkSlideShow1(page, base);
    if (slideshow === 2) await checkSlideShow2(page, base);
  } finally {
    await browser.close();
    server.close();
  }
  await validate(listPages(root));
  for (const f of failures) console.log(f);
  process.exit(failures.length ? 1 : 0);
}

// Hovering a thumbnail swaps it for its highlighted picture when rollovers are on.
async function checkRollover(frame) {
  if (!frame || flag('no-rollover')) return;
  const imgs = await frame.$$('table a img[name]');
  if (!imgs.length) { fail('no named thumbnail image for the rollover'); return; }
  const errors = [];
  const onError = (e) => errors.push(e.message);
  frame.page().on('pageerror', onError);
  for (const img of opt('every-picture', '') ? imgs : imgs.slice(0, 1)) {
    const before = await img.getAttribute('src');
    await img.hover();
    await frame.waitForTimeout(100);
    const state = await img.evaluate((i) => ({ src: i.getAttribute('src'), ok: i.complete && i.naturalWidth > 0 }));
    if (state.src === before) fail(`rollover did not swap ${before}`);
    else if (!state.ok) fail(`highlighted thumbnail did not load: ${state.src}`);
  }
  frame.page().off('pageerror', onError);
  for (const e of errors) fail(`rollover script error: ${e}`);
}

// Follows "next" from the first index page to the last and from the first image page on.
async function walkNavigation(page, base) {
  const firstImagePage = opt('first-image-page', null);
  for (const [startRel, what] of [[opt('first-index', start), 'index'], [firstImagePage, 'image']]) {
    if (!startRel) continue;
    await page.goto(`${base}/${startRel}`, { waitUntil: 'load' });
    const seen = new Set();
    for (let step = 0; step < 500; ++step) {
      const url = page.url().split('#')[0];
      if (seen.has(url)) { fail(`${what} navigation loops back to ${url}`); break; }
      seen.add(url);
      const next = await nextLink(page);
      if (!next) break;
      await Promise.all([page.waitForLoadState('load'), next.click()]);
      await page.waitForTimeout(30);
      if (page.url().split('#')[0] === url) break;
    }
    const expected = Number(opt(`${what}-pages`, '0'));
    if (expected && seen.size !== expected) fail(`${what} navigation visited ${seen.size} pages, expected ${expected}`);
  }
}

// A navigation link by its label: a button image with that alt text, or a text link.
async function navLink(page, label) {
  const handle = await page.evaluateHandle((l) => [...document.querySelectorAll('a[href]')].find(
    (a) => (a.querySelector('img')?.alt || a.textContent).trim() === l) || null, label);
  return handle.asElement();
}
const nextLink = (page) => navLink(page, 'Next');

// Clicks each button on one page and checks where it leads: `expect` maps a label to the page
// (relative to the gallery) it must open.
async function checkButtons(page, base, from, expect) {
  for (const [label, target] of Object.entries(expect)) {
    await page.goto(`${base}/${from}`, { waitUntil: 'load' });
    const link = await navLink(page, label);
    if (!link) { fail(`${from}: no "${label}" button`); continue; }
    await Promise.all([page.waitForLoadState('load'), link.click()]);
    await page.waitForTimeout(30);
    const got = decodeURIComponent(new URL(page.url()).pathname).replace(/^\//, '');
    if (got !== target) fail(`${from}: "${label}" opened ${got}, expected ${target}`);
  }
}

async function imageShot(page, base) {
  const rel = opt('first-image-page', '');
  if (!rel) return;
  await page.goto(`${base}/${rel}`, { waitUntil: 'load' });
  await page.screenshot({ path: path.join(shots, `${label}-image.png`) });
}

// Every thumbnail of the index pages links to a copy of its original inside the gallery.
async function checkOriginals(page, base, count) {
  const links = new Set();
  for (const rel of listPages(root).filter((p) => !p.includes('/'))) {
    await page.goto(`${base}/${encodeURIComponent(rel)}`, { waitUntil: 'load' });
    for (const href of await page.evaluate(() => [...document.querySelectorAll('a[href]')]
      .filter((a) => a.querySelector('img[src*="thumbs/"]')).map((a) => a.href))) links.add(href);
  }
  if (links.size !== count) fail(`thumbnails link to ${links.size} originals, expected ${count}`);
  for (const href of links) {
    if (!href.startsWith(`${base}/`)) { fail(`original link leaves the gallery: ${href}`); continue; }
    const rel = decodeURIComponent(new URL(href).pathname).slice(1);
    const res = await page.request.get(href);
    const file = path.join(root, rel);
    if (res.status() !== 200 || !fs.existsSync(file)) { fail(`original ${rel}: HTTP ${res.status()}`); continue; }
    if (!Buffer.from(await res.body()).equals(fs.readFileSync(file))) fail(`original ${rel}: served bytes differ from the file`);
  }
  await page.goto(`${base}/${start}`, { waitUntil: 'load' });
  const thumb = await page.$('a[href] img[src*="thumbs/"]');
  if (!thumb) { fail('no thumbnail to click'); return; }
  const [response] = await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), thumb.click()]);
  const opened = decodeURIComponent(new URL(page.url()).pathname);
  if (!response || response.status() !== 200 || !/\/originals\//.test(opened)) fail(`clicking a thumbnail opened ${opened}`);
  else if (!(await page.evaluate(() => document.images[0]?.naturalWidth > 0))) fail(`original ${opened} did not render`);
}

// Failed loads and script errors while `run` goes on.
async function watchLoads(page, what, run) {
  const bad = [];
  const onResp = (r) => { if (r.status() >= 400) bad.push(`${decodeURIComponent(r.url())} (HTTP ${r.status()})`); };
  const onError = (e) => bad.push(`script error: ${e.message}`);
  page.on('response', onResp);
  page.on('pageerror', onError);
  try { await run(); } finally {
    page.off('response', onResp);
    page.off('pageerror', onError);
  }
  for (const b of bad) fail(`${what}: ${b}`);
}

// The separate slide-show page changes its picture on Ctrl(2); with --every-picture it steps
// through all of them and each one loads.
async function checkSlideShow1(page, base) {
  const rel = opt('slideshow-page', '');
  const count = Number(opt('every-picture', '0'));
  if (count) {
    await watchLoads(page, 'slide show', async () => {
      await page.goto(`${base}/${rel}`, { waitUntil: 'load' });
      await page.evaluate(() => { if (tamoShow.playing) StartStop(); });
      const seen = new Set();
      for (let i = 0; i < count; ++i) {
        await page.evaluate((n) => tamoShowAt(n), i);
        const ok = await page.waitForFunction((n) => {
          const pic = tamoShowPicture();
          return pic && pic.src === new URL(tamoShow.images[n], location.href).href && pic.complete && pic.naturalWidth > 0;
        }, i, { timeout: 5000 }).then(() => true, () => false);
        const src = await page.evaluate(() => tamoShowPicture().src);
        if (!ok) fail(`slide show picture ${i} did not load: ${decodeURIComponent(src)}`);
        seen.add(src);
      }
      if (seen.size !== count) fail(`slide show showed ${seen.size} different pictures, expected ${count}`);
    });
  }
  await page.goto(`${base}/${rel}`, { waitUntil: 'load' });
  const src = () => page.evaluate(() => document.images.PP ? [...document.images].filter((i) => i.name !== 'PP').map((i) => i.src).join() : [...document.images].map((i) => i.src).join());
  const before = await src();
  await page.evaluate(() => window.Ctrl(2));
  await page.waitForTimeout(1500);
  if ((await src()) === before) fail('slide show did not change picture on Ctrl(2)');
}

// Image pages move on by themselves once started with a #1 link.
async function checkSlideShow2(page, base) {
  const rel = opt('first-image-page', '');
  const count = Number(opt('every-picture', '0'));
  if (count) {
    // Playing, the pages move on by themselves through every picture and back to the first.
    await watchLoads(page, 'type-2 slide show', async () => {
      const seen = new Set();
      const onNav = (f) => { if (f === page.mainFrame()) seen.add(f.url().split('#')[0]); };
      await page.goto('about:blank');
      page.on('framenavigated', onNav);
      await page.goto(`${base}/${rel}#1`, { waitUntil: 'load' });
      const deadline = Date.now() + count * 2000 + 5000;
      while (seen.size < count && Date.now() < deadline) await page.waitForTimeout(200);
      page.off('framenavigated', onNav);
      for (const u of seen) {
        if (!fs.existsSync(path.join(root, decodeURIComponent(new URL(u).pathname)))) fail(`type-2 slide show went to missing ${u}`);
      }
      if (seen.size !== count) fail(`type-2 slide show visited ${seen.size} pages, expected ${count}`);
    });
  }
  // From another document: a hash change alone would not load the page again.
  await page.goto('about:blank');
  await page.goto(`${base}/${rel}#1`, { waitUntil: 'load' });
  const first = page.url();
  await page.waitForURL((u) => u.toString() !== first, { timeout: 8000 }).catch(() => {});
  if (page.url() === first) fail('type-2 slide show did not move on by itself');
}

async function validate(pages) {
  const { default: config } = await import('./htmlvalidate.config.mjs');
  const hv = new HtmlValidate(config);
  for (const rel of pages) {
    const report = await hv.validateFile(path.join(root, rel));
    for (const r of report.results) for (const m of r.messages) {
      fail(`${rel}:${m.line}:${m.column} html-validate ${m.ruleId}: ${m.message}`);
    }
  }
}

main().catch((e) => {
  for (const f of failures) console.log(f);
  console.log(`${label}: ${e.stack || e}`);
  process.exit(1);
});
