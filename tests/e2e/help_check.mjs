// Checks the installed help pages: every page passes html-validate with the recommended rules
// (none relaxed: these pages are ours), every link between them and every "#anchor" resolves,
// every page is reachable from the contents, nothing is fetched from outside (the help must
// work offline), and in Chromium, opened by file URL as the program opens them, each page loads
// its stylesheet and needs no sideways scrolling on a narrow phone-sized window.
//
//   node help_check.mjs --dir HELPDIR [--shots OUTDIR]
// Exits 0 when everything holds, 1 with one line per failure otherwise.

import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { HtmlValidate } from 'html-validate';
import { launch } from './browser.mjs';

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : def;
};
const root = path.resolve(opt('dir'));
const shots = opt('shots', '');
const failures = [];
const fail = (msg) => failures.push(`help: ${msg}`);

const pages = fs.readdirSync(root).filter((f) => f.endsWith('.htm')).sort();

// Attribute values of one name, in document order.
function attributes(html, name) {
  const re = new RegExp(`\\s${name}="([^"]*)"`, 'g');
  return [...html.matchAll(re)].map((m) => m[1]);
}

const decode = (s) => s.replace(/&amp;/g, '&');
const ids = new Map(pages.map((p) => {
  const html = fs.readFileSync(path.join(root, p), 'utf8');
  return [p, new Set(attributes(html, 'id'))];
}));

function checkLinks() {
  const linked = new Map(pages.map((p) => [p, new Set()]));
  for (const page of pages) {
    const html = fs.readFileSync(path.join(root, page), 'utf8');
    const seen = new Set();
    for (const id of attributes(html, 'id')) {
      if (seen.has(id)) fail(`${page}: id "${id}" twice`);
      seen.add(id);
    }
    for (const ref of [...attributes(html, 'href'), ...attributes(html, 'src')].map(decode)) {
      if (/^[a-z][a-z0-9+.-]*:/i.test(ref) || ref.startsWith('//')) {
        fail(`${page}: outside reference ${ref}`);
        continue;
      }
      const [file, anchor] = ref.split('#');
      const target = file === '' ? page : path.posix.normalize(file);
      if (target.includes('/') || !fs.existsSync(path.join(root, target))) {
        fail(`${page}: link to missing ${ref}`);
        continue;
      }
      if (!target.endsWith('.htm')) continue;
      linked.get(page).add(target);
      if (anchor !== undefined && !ids.get(target).has(anchor)) {
        fail(`${page}: link to missing anchor ${ref}`);
      }
    }
  }
  // Every page can be found from the contents.
  const reached = new Set(['index.htm']);
  const queue = ['index.htm'];
  while (queue.length) {
    for (const next of linked.get(queue.shift()) || []) {
      if (!reached.has(next)) { reached.add(next); queue.push(next); }
    }
  }
  for (const p of pages) if (!reached.has(p)) fail(`${p}: not reachable from index.htm`);
}

async function validate() {
  const hv = new HtmlValidate({ extends: ['html-validate:recommended'] });
  for (const p of pages) {
    const report = await hv.validateFile(path.join(root, p));
    for (const r of report.results) for (const m of r.messages) {
      fail(`${p}:${m.line}:${m.column} html-validate ${m.ruleId}: ${m.message}`);
    }
  }
}

async function inBrowser() {
  const browser = await launch();
  try {
    for (const [name, viewport] of [['wide', { width: 1280, height: 900 }],
                                    ['narrow', { width: 360, height: 740 }]]) {
      const page = await browser.newPage({ viewport });
      const bad = [];
      page.on('requestfailed', (r) => bad.push(r.url()));
      page.on('pageerror', (e) => bad.push(String(e)));
      for (const p of pages) {
        bad.length = 0;
        await page.goto(pathToFileURL(path.join(root, p)).href, { waitUntil: 'load' });
        for (const b of bad) fail(`${p}: failed to load ${b}`);
        const styled = await page.evaluate(
          () => getComputedStyle(document.querySelector('main')).maxWidth !== 'none');
        if (!styled) fail(`${p}: stylesheet not applied`);
        const overflow = await page.evaluate(
          () => document.documentElement.scrollWidth - document.documentElement.clientWidth);
        if (overflow > 0) fail(`${p}: ${overflow} px wider than a ${viewport.width} px window`);
        if (shots && (p === 'index.htm' || name === 'wide')) {
          await page.screenshot({ path: path.join(shots, `help-${name}-${p}.png`), fullPage: true });
        }
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
}

async function main() {
  if (!pages.includes('index.htm')) fail('no index.htm');
  if (shots) fs.mkdirSync(shots, { recursive: true });
  checkLinks();
  await validate();
  await inBrowser();
  for (const f of failures) console.log(f);
  if (failures.length) process.exit(1);
  console.log(`help: ${pages.length} pages ok`);
}

main().catch((e) => { console.log(`help: ${e.stack || e}`); process.exit(1); });
