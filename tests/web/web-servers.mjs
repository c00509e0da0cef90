// web-servers.mjs: the built site served by the web servers a teacher would use, each started
// by the test on a free loopback port, in a folder of its own, and stopped again:
// - Debian's nginx, with its own nginx.conf and the server block web/hosting/nginx/phong-demo.conf;
// - Debian's Apache, with its own apache2.conf and modules, rewrite and headers enabled as
//   a2enmod does, the site web/hosting/apache/phong-demo.conf and the site's .htaccess;
// - Python's http.server, as it comes;
// - the project's own web/serve.mjs.
// The shipped files are used as they are, but for the site's folder and the port. Each serves
// a copy of the built site, or the folder `site` it is given (which the caller fills, and
// removes). Nothing needs root; as root, the workers of nginx and Apache run as Debian's
// www-data, which can read what the caller made readable.
import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { chmod, copyFile, cp, mkdir, mkdtemp, readFile, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { startServer } from '../../web/serve.mjs';
import { build, repoRoot } from './demo-page.mjs';

export const hostingDir = path.join(repoRoot, 'web', 'hosting');
// Where the shipped files put the site and which port they listen on.
const shippedRoot = '/var/www/phong-demo';

// Generous: a server starts in well under a second, but the machine may be busy.
const startTimeout = 30000;

// `text` with each [from, to] of `replacements` replaced everywhere; fails when one is missing,
// so that a changed file cannot slip past the substitution unnoticed.
function substituted(text, replacements, what) {
  for (const [from, to] of replacements) {
    if (!text.includes(from)) throw new Error(`${what}: no ${JSON.stringify(from)} to replace`);
    text = text.split(from).join(to);
  }
  return text;
}

// A port on 127.0.0.1 that was free a moment ago.
async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// A folder of its own for one server's files, readable by every user; and the folder it
// serves: `given`, or else the site copied into site/ (with `extra` files).
async function workFolder(name, given, extra = []) {
  const work = await mkdtemp(path.join(os.tmpdir(), `phong-${name}-`));
  await chmod(work, 0o755);
  if (given) return { work, site: given };
  const site = path.join(work, 'site');
  await cp(build.siteDir, site, { recursive: true });
  for (const file of extra) await copyFile(file, path.join(site, path.basename(file)));
  return { work, site };
}

// Starts `command`, and resolves once `url` answers (or rejects with what the server said, if
// it ends first or does not answer in time). Resolves to a function that stops it.
async function startProcess(command, args, { url, env = process.env, cwd, output }) {
  const child = spawn(command, args, { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  child.stdout.on('data', (chunk) => { said += chunk; output?.(said); });
  child.stderr.on('data', (chunk) => { said += chunk; });
  const ended = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    await ended;
  };
  const deadline = Date.now() + startTimeout;
  for (;;) {
    const exit = await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 100, null))]);
    if (exit) throw new Error(`${command} ended (${exit.code ?? exit.signal}) before serving:\n${said}`);
    const target = typeof url === 'function' ? url() : url;
    if (target) {
      const answered = await fetch(target, { method: 'HEAD' }).then(() => true, () => false);
      if (answered) return { stop, said: () => said };
    }
    if (Date.now() > deadline) {
      await stop();
      throw new Error(`${command} did not answer within ${startTimeout} ms:\n${said}`);
    }
  }
}

// Debian's nginx: its nginx.conf, with the process's files moved into the work folder and
// the enabled sites replaced by the shipped server block (of `hosting`, a folder laid out as
// web/hosting/ is).
export async function startNginx({ site: given, hosting = hostingDir } = {}) {
  const { work, site } = await workFolder('nginx', given);
  const port = await freePort();
  const block = substituted(await readFile(path.join(hosting, 'nginx', 'phong-demo.conf'), 'utf8'),
                            [['listen 80;', `listen 127.0.0.1:${port};`], ['listen [::]:80;', ''],
                             [`root ${shippedRoot};`, `root ${site};`]], 'phong-demo.conf');
  await writeFile(path.join(work, 'phong-demo.conf'), block);
  const temp = (name) => `${name}_temp_path ${path.join(work, name)};`;
  const main = substituted(await readFile('/etc/nginx/nginx.conf', 'utf8'), [
    ['pid /run/nginx.pid;', `pid ${path.join(work, 'nginx.pid')};`],
    ['error_log /var/log/nginx/error.log;', 'error_log stderr;'],
    ['access_log /var/log/nginx/access.log;',
     `access_log off; ${['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map(temp).join(' ')}`],
    ['include /etc/nginx/conf.d/*.conf;', ''],
    ['include /etc/nginx/sites-enabled/*;', `include ${path.join(work, 'phong-demo.conf')};`],
  ], '/etc/nginx/nginx.conf');
  await writeFile(path.join(work, 'nginx.conf'), main);
  // The module lines name their files relative to the prefix, Debian's /usr/share/nginx.
  await symlink('/usr/share/nginx/modules', path.join(work, 'modules'));
  const url = `http://127.0.0.1:${port}/`;
  const server = await startProcess('/usr/sbin/nginx',
    ['-p', `${work}/`, '-c', path.join(work, 'nginx.conf'), '-e', 'stderr', '-g', 'daemon off;'],
    { url });
  return { url, stop: async () => { await server.stop(); await rm(work, { recursive: true, force: true }); } };
}

// Debian's Apache: its apache2.conf and enabled modules and configurations, read from a server
// root of links into /etc/apache2, with rewrite and headers enabled as a2enmod enables them,
// ports.conf listening on the loopback port, and the shipped site (of `hosting`) as the only
// one. A `site` given brings its own .htaccess, or none.
export async function startApache({ site: given, hosting: hostingFolder = hostingDir } = {}) {
  const hosting = path.join(hostingFolder, 'apache');
  const { work, site } = await workFolder('apache', given, [path.join(hosting, '.htaccess')]);
  const port = await freePort();
  const conf = path.join(work, 'conf');
  const enabled = path.join(conf, 'mods-enabled');
  await mkdir(enabled, { recursive: true });
  for (const name of await readdir('/etc/apache2/mods-enabled')) {
    await symlink(path.join('/etc/apache2/mods-enabled', name), path.join(enabled, name));
  }
  for (const name of ['rewrite.load', 'headers.load']) {
    await symlink(path.join('/etc/apache2/mods-available', name), path.join(enabled, name)).catch((error) => {
      if (error.code !== 'EEXIST') throw error;  // enabled on this machine already
    });
  }
  await symlink('/etc/apache2/apache2.conf', path.join(conf, 'apache2.conf'));
  await symlink('/etc/apache2/conf-enabled', path.join(conf, 'conf-enabled'));
  await writeFile(path.join(conf, 'ports.conf'), `Listen 127.0.0.1:${port}\n`);
  await mkdir(path.join(conf, 'sites-enabled'));
  const shipped = await readFile(path.join(hosting, 'phong-demo.conf'), 'utf8');
  await writeFile(path.join(conf, 'sites-enabled', 'phong-demo.conf'),
                  substituted(shipped, [['*:80', `*:${port}`], [shippedRoot, site]], 'phong-demo.conf'));
  const run = path.join(work, 'run');
  await mkdir(run);
  // What Debian's /etc/apache2/envvars sets, with the run, lock and log files in the folder.
  const env = { ...process.env, APACHE_RUN_USER: 'www-data', APACHE_RUN_GROUP: 'www-data',
                APACHE_PID_FILE: path.join(run, 'apache2.pid'), APACHE_RUN_DIR: run,
                APACHE_LOCK_DIR: run, APACHE_LOG_DIR: run, LANG: 'C' };
  const url = `http://127.0.0.1:${port}/`;
  const server = await startProcess('/usr/sbin/apache2', ['-d', conf, '-f', 'apache2.conf', '-DFOREGROUND'],
                                    { url, env });
  return {
    url,
    errorLog: () => readFile(path.join(run, 'error.log'), 'utf8').catch(() => ''),
    stop: async () => { await server.stop(); await rm(work, { recursive: true, force: true }); },
  };
}

// Python's http.server as the README has it typed, on the loopback address and a port of the
// system's choice, which it prints.
export async function startPlainServer({ site: given } = {}) {
  const { work, site } = await workFolder('plain', given);
  let url = null;
  const python = existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';  // Debian's
  const server = await startProcess(python, ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                             '--directory', site, '0'], {
    url: () => url,
    output: (said) => {
      const match = /Serving HTTP on \S+ port (\d+)/.exec(said);
      if (match) url = `http://127.0.0.1:${match[1]}/`;
    },
  });
  return { url, stop: async () => { await server.stop(); await rm(work, { recursive: true, force: true }); } };
}

// The project's own server, web/serve.mjs, as scripts/web.sh starts it.
export async function startProjectServer({ site: given } = {}) {
  const { work, site } = await workFolder('project', given);
  const { url, server } = await startServer({ roots: [site] });
  return {
    url,
    stop: async () => {
      const closed = new Promise((resolve) => server.close(resolve));
      server.closeAllConnections();
      await closed;
      await rm(work, { recursive: true, force: true });
    },
  };
}

// The lines of a recipe text (the README, the archive's README.txt) that put the site into the
// server's folder: the folder made, and `site` copied into it; two for each recipe, as
// { nginx, Apache }, in that order.
export function siteCopyLines(text, site) {
  const lines = text.split('\n')
    .filter((line) => /^    sudo /.test(line) && (line.includes('mkdir -p /var/www/') || line.includes(` ${site} `)));
  if (lines.length !== 4) throw new Error(`not two recipes of two lines:\n${lines.join('\n')}`);
  return { nginx: lines.slice(0, 2), Apache: lines.slice(2) };
}

// Runs `lines` in `cwd` with bash, as a user types them but as root (no sudo), with each
// [from, to] of `replacements` replaced. Each line must write into the shipped folder, which
// the test moves into its own: none is run that could write into this machine's.
export async function runLines(lines, replacements, cwd) {
  for (const line of lines) {
    if (!line.includes(shippedRoot)) throw new Error(`not a line that writes into ${shippedRoot}: ${line}`);
    const command = substituted(line.replace(/\bsudo /g, ''),
                                replacements.filter(([from]) => line.includes(from)), 'a recipe line');
    await promisify(execFile)('bash', ['-c', command], { cwd });
  }
}
