// Checks how a generated gallery behaves on today's screens, in a real Chromium:
//   --check grid       the index fills the width: at least 2 thumbnails of 160 CSS px across a
//                      390-px phone, at least 6 across 1440 px, no horizontal scrolling
//   --check fit        every image page shows its whole picture without scrolling at
//                      1440 x 900 and 390 x 844 @3x, filling >= 70 % of the limiting side
//   --check keys       ArrowRight/ArrowLeft/Escape and swipes (touch events) navigate
//   --check prefetch   an image page loads the next page's picture while it is shown
//   --check nojs       with JavaScript off the links lead on, and the separate slide show
//                      page (--slideshow-page) shows picture 1
//   --check axe        axe-core finds no violation on the index and an image page, light
//                      and dark
//   --check contrast   every text has a contrast of >= 4.5 : 1 against the colour behind it,
//                      measured from the rendered colours, light and dark
//   --check density    at 1440 x 900 and 390 x 844 @3x, the main picture and the thumbnails of
//                      the first screen get between 1.0 and 1.5 delivered pixels per device
//                      pixel they fill (the natural size of what the browser chose)
//   --check requests   the index makes at most --max-requests requests before scrolling on the
//                      phone (the desktop's count is reported)
//   --check lighthouse Lighthouse, mobile and desktop, index and image page: >= 95 in
//                      Performance, Accessibility, Best Practices and SEO
//
//   node modern_check.mjs --dir GALLERY --image-page PAGE --check NAME [--check NAME...]
//        [--name LABEL] [--shots DIR] [--slideshow-page PAGE] [--max-requests N]
// Prints the measured figures; exits 0 when everything holds, 1 with one line per failure.

import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import { promisify } from 'node:util';
import { chromiumFlags, chromiumPath, launch, serve } from './browser.mjs';

const args = process.argv.slice(2);
const opt = (name, def) => {  // the last one given wins
  const i = args.lastIndexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : def;
};
const checks = args.flatMap((a, i) => (a === '--check' ? [args[i + 1]] : []));
const root = path.resolve(opt('dir'));
const imagePage = opt('image-page', '');
const label = opt('name', path.basename(root));
const shots = opt('shots', '');
const failures = [];
const fail = (msg) => failures.push(`${label}: ${msg}`);
const report = (msg) => console.log(`${label}: ${msg}`);
const here = path.dirname(new URL(import.meta.url).pathname);

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const desktop = { viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 };
const url = (base, rel) => `${base}/${rel.split('/').map(encodeURIComponent).join('/')}`;
const pathOf = (u) => decodeURIComponent(new URL(u).pathname).replace(/^\//, '');

function imagePages() {
  const dir = path.join(root, 'pages');
  return fs.readdirSync(dir).filter((f) => /\.htm$/.test(f) && f !== 'sshow.htm').sort().map((f) => `pages/${f}`);
}

async function withPage(browser, options, run) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  page.on('pageerror', (e) => fail(`${page.url()}: script error: ${e.message}`));
  try { return await run(page, context); } finally { await context.close(); }
}

async function checkGrid(browser, base) {
  for (const [name, options, least] of [['phone', phone, 2], ['desktop', desktop, 6]]) {
    await withPage(browser, options, async (page) => {
      await page.goto(url(base, 'index.htm'), { waitUntil: 'load' });
      const m = await page.evaluate(() => {
        const cells = [...document.querySelectorAll('.thumbs img')].map((i) => i.getBoundingClientRect());
        const top = cells.length ? cells[0].top : 0;
        const first = cells.filter((r) => Math.abs(r.top - top) < 2);
        return { across: first.length, narrowest: Math.min(...first.map((r) => r.width)),
          scroll: document.documentElement.scrollWidth, width: innerWidth };
      });
      report(`grid ${name}: ${m.across} thumbnails across, narrowest ${m.narrowest.toFixed(0)} px`);
      if (m.across < least) fail(`grid ${name}: ${m.across} thumbnails across, expected at least ${least}`);
      if (m.narrowest < 160) fail(`grid ${name}: a thumbnail is ${m.narrowest} px wide, under 160`);
      if (m.scroll > m.width) fail(`grid ${name}: scrolls sideways (${m.scroll} > ${m.width})`);
      if (shots) await page.screenshot({ path: path.join(shots, `${label}-index-${name}.png`) });
    });
  }
}

async function checkFit(browser, base) {
  for (const [name, options] of [['phone', phone], ['desktop', desktop]]) {
    await withPage(browser, options, async (page) => {
      let least = 1;
      for (const rel of imagePages()) {
        await page.goto(url(base, rel), { waitUntil: 'load' });
        const m = await page.evaluate(() => {
          const pic = document.getElementById('pic');
          const r = pic.getBoundingClientRect();
          return { top: r.top, left: r.left, bottom: r.bottom, right: r.right, w: r.width, h: r.height,
            vw: document.documentElement.clientWidth, vh: innerHeight,
            nw: pic.naturalWidth, nh: pic.naturalHeight, scroll: document.documentElement.scrollWidth };
        });
        const inside = m.top >= 0 && m.left >= 0 && m.bottom <= m.vh + 0.5 && m.right <= m.vw + 0.5;
        if (!inside) fail(`fit ${name}: ${rel}: picture at ${m.left},${m.top}-${m.right},${m.bottom} leaves the ${m.vw} x ${m.vh} window`);
        if (m.scroll > m.vw) fail(`fit ${name}: ${rel}: scrolls sideways`);
        // A size chosen from a srcset has its natural size in whole CSS pixels.
        if (m.w > m.nw + 1 || m.h > m.nh + 1) fail(`fit ${name}: ${rel}: picture shown larger than written (${m.w} x ${m.h} for ${m.nw} x ${m.nh})`);
        // The side that limits the picture: the window's, or the picture's own size.
        const fill = Math.max(m.w / Math.min(m.vw, m.nw), m.h / Math.min(m.vh, m.nh));
        least = Math.min(least, fill);
        if (fill < 0.7) fail(`fit ${name}: ${rel}: picture fills ${(fill * 100).toFixed(0)} % of the limiting side`);
      }
      report(`fit ${name}: every picture inside the window, filling at least ${(least * 100).toFixed(0)} %`);
      if (shots) {
        await page.goto(url(base, imagePage), { waitUntil: 'load' });
        await page.screenshot({ path: path.join(shots, `${label}-image-${name}.png`) });
      }
    });
  }
}

// The link a page names with rel (link element in the head), as a gallery path.
const relTarget = (page, rel) => page.evaluate((r) => document.querySelector(`link[rel="${r}"]`)?.href || '', rel);

async function checkKeys(browser, base) {
  await withPage(browser, phone, async (page, context) => {
    await page.goto(url(base, imagePage), { waitUntil: 'load' });
    for (const [key, rel] of [['ArrowRight', 'next'], ['ArrowLeft', 'prev'], ['Escape', 'index']]) {
      await page.goto(url(base, imagePage), { waitUntil: 'load' });
      const want = await relTarget(page, rel);
      if (!want) { fail(`keys: ${imagePage} has no ${rel} link`); continue; }
      await Promise.all([page.waitForURL((u) => u.toString() === want, { timeout: 5000 }).catch(() => {}),
        page.keyboard.press(key)]);
      if (page.url() !== want) fail(`keys: ${key} on ${imagePage} opened ${pathOf(page.url())}, expected ${pathOf(want)}`);
    }
    // Swipes, as a touch screen sends them: a finger moving 200 px sideways.
    const cdp = await context.newCDPSession(page);
    for (const [dx, rel] of [[-200, 'next'], [200, 'prev']]) {
      await page.goto(url(base, imagePage), { waitUntil: 'load' });
      const want = await relTarget(page, rel);
      const y = 300, x = 195 - dx / 2;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      for (let s = 1; s <= 4; ++s) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + (dx * s) / 4, y }] });
      }
      await Promise.all([page.waitForURL((u) => u.toString() === want, { timeout: 5000 }).catch(() => {}),
        cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] })]);
      if (page.url() !== want) fail(`keys: swipe ${dx < 0 ? 'left' : 'right'} opened ${pathOf(page.url())}, expected ${pathOf(want)}`);
    }
    report('keys: ArrowRight, ArrowLeft, Escape and both swipes tried');
  });
}

async function checkPrefetch(browser, base) {
  await withPage(browser, desktop, async (page) => {
    const pictures = [];
    page.on('request', (r) => { if (r.resourceType() === 'image') pictures.push(pathOf(r.url())); });
    await page.goto(url(base, imagePage), { waitUntil: 'load' });
    const next = await relTarget(page, 'next');
    const nextFile = path.join(root, pathOf(next));
    const tag = /<img id="pic"[^>]*>/.exec(fs.readFileSync(nextFile, 'utf8'))?.[0] || '';
    const src = /\ssrc="([^"]*)"/.exec(tag)?.[1];
    // With a srcset, the size the browser picks for this screen.
    const candidates = [src, ...(/\ssrcset="([^"]*)"/.exec(tag)?.[1] || '').split(',').map((c) => c.trim().split(/\s+/)[0])]
      .filter(Boolean).map((c) => pathOf(new URL(c, next).href));
    const want = candidates[0];
    await page.waitForFunction(() => performance.getEntriesByType('resource').length > 0 &&
      document.readyState === 'complete', null, { timeout: 5000 });
    const fetched = () => candidates.find((c) => pictures.includes(c));
    for (let waited = 0; waited < 5000 && !fetched(); waited += 100) await page.waitForTimeout(100);
    if (!want || !fetched()) fail(`prefetch: ${imagePage} did not load the next picture ${want}`);
    else report(`prefetch: ${imagePage} loads ${fetched()} ahead`);
  });
}

async function checkNoScript(browser, base) {
  await withPage(browser, { ...desktop, javaScriptEnabled: false }, async (page) => {
    await page.goto(url(base, 'index.htm'), { waitUntil: 'load' });
    const thumb = page.locator('.thumbs a').nth(1);
    await Promise.all([page.waitForLoadState('load'), thumb.click()]);
    const first = pathOf(page.url());
    if (!/^pages\//.test(first)) fail(`nojs: a thumbnail opened ${first}, not an image page`);
    const next = page.getByRole('link', { name: 'Next', exact: true });
    if (!(await next.count())) fail(`nojs: ${first} has no Next link`);
    else {
      await Promise.all([page.waitForLoadState('load'), next.first().click()]);
      if (pathOf(page.url()) === first) fail(`nojs: Next on ${first} did not lead on`);
    }
    const show = opt('slideshow-page', '');
    if (show) {
      await page.goto(url(base, show), { waitUntil: 'load' });
      const pic = await page.evaluate(() => {
        const p = document.getElementById('pic');
        return p && { src: p.getAttribute('src'), shown: p.currentSrc, ok: p.complete && p.naturalWidth > 16 };
      });
      if (!pic || !pic.ok || /empty\.gif$/.test(pic.src)) fail(`nojs: ${show} shows no picture (${pic && pic.src})`);
      // The file shown is the first picture's (a srcset could pick another picture's).
      else if (path.basename(pathOf(pic.shown)) !== decodeURIComponent(path.basename(pic.src))) fail(`nojs: ${show} shows ${pathOf(pic.shown)}, not ${pic.src}`);
    }
    report('nojs: thumbnail and Next links followed' + (show ? `, ${show} shows picture 1` : ''));
  });
}

async function checkAxe(browser, base) {
  const axe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
  for (const scheme of ['light', 'dark']) {
    for (const [name, options] of [['phone', phone], ['desktop', desktop]]) {
      await withPage(browser, { ...options, colorScheme: scheme }, async (page) => {
        for (const rel of ['index.htm', imagePage]) {
          await page.goto(url(base, rel), { waitUntil: 'load' });
          await page.addScriptTag({ path: axe });
          const violations = await page.evaluate(async () => (await axe.run(document)).violations
            .map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')})`));
          for (const v of violations) fail(`axe ${scheme} ${name}: ${rel}: ${v}`);
        }
      });
    }
  }
  report('axe: index and image page checked, light and dark, phone and desktop');
}

// Every element that draws text: its colour blended by the opacity above it, against the first
// opaque background colour behind it.
function measureContrast() {
  const rgba = (s) => { const m = s.match(/[\d.]+/g).map(Number); return { r: m[0], g: m[1], b: m[2], a: m.length > 3 ? m[3] : 1 }; };
  const lin = (c) => { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
  const lum = (c) => 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  const mix = (f, b, a) => ({ r: f.r * a + b.r * (1 - a), g: f.g * a + b.g * (1 - a), b: f.b * a + b.b * (1 - a), a: 1 });
  const background = (el) => {
    const layers = [];
    for (let e = el; e; e = e.parentElement) {
      const c = rgba(getComputedStyle(e).backgroundColor);
      if (c.a > 0) layers.push(c);
      if (c.a >= 1) break;
    }
    let bg = matchMedia('(prefers-color-scheme: dark)').matches && layers.length === 0 ? { r: 18, g: 18, b: 18, a: 1 } : { r: 255, g: 255, b: 255, a: 1 };
    if (layers.length && layers[layers.length - 1].a >= 1) bg = layers.pop();
    for (const l of layers.reverse()) bg = mix(l, bg, l.a);
    return bg;
  };
  const out = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const seen = new Set();
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const el = n.parentElement;
    if (!n.textContent.trim() || seen.has(el)) continue;
    seen.add(el);
    const r = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    if (!r.width || !r.height || style.visibility === 'hidden') continue;
    let opacity = 1;
    for (let e = el; e; e = e.parentElement) opacity *= Number(getComputedStyle(e).opacity);
    const bg = background(el);
    const fg = mix(rgba(style.color), bg, rgba(style.color).a * opacity);
    const [hi, lo] = [lum(fg), lum(bg)].sort((a, b) => b - a);
    out.push({ text: n.textContent.trim().slice(0, 40), ratio: (hi + 0.05) / (lo + 0.05), color: style.color });
  }
  return out;
}

async function checkContrast(browser, base) {
  let least = 21;
  for (const scheme of ['light', 'dark']) {
    await withPage(browser, { ...desktop, colorScheme: scheme }, async (page) => {
      for (const rel of ['index.htm', imagePage]) {
        await page.goto(url(base, rel), { waitUntil: 'load' });
        const texts = await page.evaluate(measureContrast);
        if (!texts.length) fail(`contrast: ${rel} shows no text`);
        for (const t of texts) {
          least = Math.min(least, t.ratio);
          if (t.ratio < 4.5) fail(`contrast ${scheme}: ${rel}: "${t.text}" (${t.color}) reads at ${t.ratio.toFixed(2)} : 1`);
        }
      }
    });
  }
  report(`contrast: lowest ${least.toFixed(2)} : 1`);
}

// Delivered over needed device pixels of the pictures a page shows in its first screen: the
// file the browser chose from src and srcset, against the CSS box times the device ratio.
async function checkDensity(browser, base) {
  for (const [name, options] of [['phone', phone], ['desktop', desktop]]) {
    await withPage(browser, options, async (page) => {
      for (const [rel, selector, what] of [[imagePage, '#pic', 'picture'], ['index.htm', '.thumbs img', 'thumbnails']]) {
        await page.goto(url(base, rel), { waitUntil: 'load' });
        const shown = await page.evaluate(async (sel) => {
          const seen = [...document.querySelectorAll(sel)].filter((i) => {
            const r = i.getBoundingClientRect();
            return r.width > 0 && r.bottom > 0 && r.top < innerHeight;
          });
          return Promise.all(seen.map(async (i) => {
            await i.decode().catch(() => {});
            const file = new Image();
            file.src = i.currentSrc;
            await file.decode().catch(() => {});
            return { src: i.currentSrc, nw: file.naturalWidth, w: i.getBoundingClientRect().width };
          }));
        }, selector);
        if (!shown.length) { fail(`density ${name}: ${rel} shows no ${what}`); continue; }
        const ratios = shown.map((s) => ({ ...s, ratio: s.nw / (s.w * options.deviceScaleFactor) }));
        const low = Math.min(...ratios.map((r) => r.ratio)), high = Math.max(...ratios.map((r) => r.ratio));
        report(`density ${name}: ${what} ${low.toFixed(2)}-${high.toFixed(2)} delivered per needed pixel`);
        for (const r of ratios) {
          if (r.ratio < 1 || r.ratio > 1.5) {
            fail(`density ${name}: ${rel}: ${pathOf(r.src)} is ${r.nw} px wide for ${r.w.toFixed(0)} CSS px at ${options.deviceScaleFactor}x (${r.ratio.toFixed(2)})`);
          }
        }
      }
    });
  }
}

async function checkRequests(browser, base) {
  const most = Number(opt('max-requests', '50'));
  for (const [name, options] of [['phone', phone], ['desktop', desktop]]) {
    await withPage(browser, options, async (page) => {
      let count = 0;
      page.on('request', (r) => { if (!r.url().startsWith('data:')) ++count; });
      await page.goto(url(base, 'index.htm'), { waitUntil: 'networkidle' });
      report(`requests ${name}: ${count} before scrolling`);
      if (name === 'phone' && count > most) fail(`requests ${name}: ${count} before scrolling, more than ${most}`);
    });
  }
}

async function checkLighthouse(base) {
  const run = promisify(execFile);
  const bin = path.join(here, 'node_modules', '.bin', 'lighthouse');
  for (const rel of ['index.htm', imagePage]) {
    for (const preset of ['mobile', 'desktop']) {
      const out = path.join(process.env.TMPDIR || '/tmp', `lighthouse-${process.pid}.json`);
      await run(bin, [url(base, rel), `--chrome-path=${chromiumPath()}`,
        `--chrome-flags=--headless=new ${chromiumFlags.join(' ')}`, '--output=json', `--output-path=${out}`,
        '--quiet', '--only-categories=performance,accessibility,best-practices,seo',
        ...(preset === 'desktop' ? ['--preset=desktop'] : [])], { maxBuffer: 64 << 20 });
      const result = JSON.parse(fs.readFileSync(out, 'utf8'));
      fs.rmSync(out, { force: true });
      const scores = Object.values(result.categories).map((c) => [c.title, Math.round(c.score * 100)]);
      report(`lighthouse ${preset} ${rel}: ${scores.map(([t, s]) => `${t} ${s}`).join(', ')}`);
      for (const [t, s] of scores) if (s < 95) fail(`lighthouse ${preset} ${rel}: ${t} ${s}, under 95`);
    }
  }
}

async function main() {
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  try {
    for (const c of checks) {
      if (c === 'grid') await checkGrid(browser, base);
      else if (c === 'fit') await checkFit(browser, base);
      else if (c === 'keys') await checkKeys(browser, base);
      else if (c === 'nojs') await checkNoScript(browser, base);
      else if (c === 'prefetch') await checkPrefetch(browser, base);
      else if (c === 'axe') await checkAxe(browser, base);
      else if (c === 'contrast') await checkContrast(browser, base);
      else if (c === 'requests') await checkRequests(browser, base);
      else if (c === 'density') await checkDensity(browser, base);
      else if (c === 'lighthouse') await checkLighthouse(base);
      else fail(`unknown check ${c}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  for (const f of failures) console.log(f);
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  for (const f of failures) console.log(f);
  console.log(`${label}: ${e.stack || e}`);
  process.exit(1);
});
