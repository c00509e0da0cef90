// The built site as a browser receives it from web/serve.mjs: under each encoding the server
// can send (Brotli, gzip, none), the page loads its program and data, starts without a
// console error and draws the default view.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { build, DemoPage, launchBrowser } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';
import { startServer } from '../../web/serve.mjs';

// The files of the site the page loads, each of which the build compresses.
const siteFiles = ['/', '/page.js', '/page.css', '/PhongDemo.js', '/PhongDemo.wasm', '/package.js',
                   '/package.data'];

let chromium;
before(async () => {
  chromium = await launchBrowser();
});
after(async () => chromium?.close());

// Chromium asks for "gzip, deflate, br, zstd": which encoding it gets is set by what the
// server may send.
const cases = [
  { encodings: ['br', 'gzip'], expected: 'br' },
  { encodings: ['gzip'], expected: 'gzip' },
  { encodings: [], expected: 'identity' },
];
for (const { encodings, expected } of cases) {
  test(`the page loads and draws with its files sent as ${expected}`, async () => {
    const { url, server } = await startServer({ roots: [build.siteDir], encodings });
    const context = await chromium.browser.createBrowserContext();  // nothing cached
    try {
      const received = new Map();
      const demo = await DemoPage.open(context, url, {
        beforeLoad: (page) => page.on('response', (response) => {
          received.set(new URL(response.url()).pathname, response.headers()['content-encoding']);
        }),
      });
      for (const file of siteFiles) {
        assert.equal(received.get(file) ?? 'identity', expected, file);
      }
      expectLike(await demo.picture(), 'default-view');  // as the page's other pictures
      assert.deepEqual(demo.problems(), []);
      assert.deepEqual(demo.pageErrors, []);
      assert.equal(await demo.messagesText(), '');
    } finally {
      await context.close();
      await new Promise((resolve) => server.close(resolve));
    }
  });
}
