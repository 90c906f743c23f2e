// Checks every script and stylesheet of the playground page: it must name the pinned
// release on the CDN, carry crossorigin="anonymous", and its integrity digest must be
// the sha384 of the same file in that release's npm package.
// Exit 0: all match; 1: a mismatch; 3: the package could not be fetched.
//   node playground_sri.cjs PAGE_URL
const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const PACKAGE = 'graphql-playground-react@1.7.26';
const BASE = 'https://cdn.jsdelivr.net/npm/' + PACKAGE + '/';

async function main() {
  const page = await (await fetch(process.argv[2])).text();
  const tags = [...page.matchAll(/<(script|link)\b[^>]*>/g)].map((m) => m[0]).filter((t) => /\b(src|href)=/.test(t));
  const attr = (tag, name) => (tag.match(new RegExp('\\b' + name + '="([^"]*)"')) || [])[1];

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'playground-sri-'));
  try {
    try {
      execFileSync('npm', ['pack', PACKAGE, '--silent'], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'], timeout: 180000 });
    } catch (e) {
      console.log('cannot fetch ' + PACKAGE + ': ' + e.message);
      return 3;
    }
    const tarball = fs.readdirSync(dir).find((f) => f.endsWith('.tgz'));
    execFileSync('tar', ['xzf', tarball], { cwd: dir });

    let checked = 0;
    let failed = false;
    for (const tag of tags) {
      const url = attr(tag, 'src') || attr(tag, 'href');
      const integrity = attr(tag, 'integrity');
      if (!url.startsWith(BASE)) {
        console.log('not from the pinned release: ' + url);
        failed = true;
        continue;
      }
      if (attr(tag, 'crossorigin') !== 'anonymous') {
        console.log('no crossorigin="anonymous": ' + url);
        failed = true;
      }
      const file = path.join(dir, 'package', url.slice(BASE.length));
      const digest = 'sha384-' + crypto.createHash('sha384').update(fs.readFileSync(file)).digest('base64');
      if (integrity !== digest) {
        console.log(url + ': page has ' + integrity + ', release file has ' + digest);
        failed = true;
      }
      checked++;
    }
    console.log('checked ' + checked + ' files');
    return failed ? 1 : 0;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().then((code) => process.exit(code));
