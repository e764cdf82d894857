// What the browser checks share: a small HTTP server over a gallery folder and the Chromium on
// PATH with the flags every check starts it with.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

const types = {
  '.htm': 'text/html', '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.jpg': 'image/jpeg', '.gif': 'image/gif', '.png': 'image/png',
};

// Serves `root` on 127.0.0.1 at a free port; resolves to the server.
export function serve(root) {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, rel);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'content-type': types[path.extname(file).toLowerCase()] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export function chromiumPath() {
  if (process.env.TAMO_CHROMIUM) return process.env.TAMO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (set TAMO_CHROMIUM)');
}

// Chromium will not start as root without --no-sandbox.
export const chromiumFlags = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];

export function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumFlags });
}
