// The lesson page of the site (docs/LIGHTING.md as lesson.html): the demo page links to it and
// it back; every picture is a link, and that link opens the demo at a view whose picture is
// the lesson's picture, within what the two renderers may differ by; axe-core finds nothing to
// fault in it (its landmarks each have a role and name of their own, among the rest). And,
// without a browser, the build's refusals: a picture without a view, a view without a picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

import { browserAndSiteForEachFile, DemoPage, repoRoot } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';
import { cropped, readPng } from './png.mjs';
import { renderLesson } from '../../web/lesson/build-lesson.mjs';

const shared = browserAndSiteForEachFile();
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const docs = path.join(repoRoot, 'docs');
// The frame each picture was taken from, and the part of it that the picture is.
const { frame, picture: part } = JSON.parse(await readFile(path.join(docs, 'lighting', 'views.json'), 'utf8'));

// The pictures of the lesson page as { src, href }: href is the address of the link around
// the picture, resolved against the page ('' when there is none).
async function lessonPictures(page) {
  return page.$$eval('main img', (images) => images.map((image) => ({
    src: image.getAttribute('src'),
    href: image.closest('a.view')?.href ?? '',
  })));
}

test('the demo page and the lesson page link to each other', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await Promise.all([demo.page.waitForNavigation({ waitUntil: 'load' }), demo.page.click('#lesson-link')]);
  assert.equal(new URL(demo.page.url()).pathname, '/lesson.html');
  assert.match(await demo.page.title(), /Phong lighting, term by term/);
  const back = await demo.page.$$eval('body > :not(main) a', (links) => links.map((a) => a.href));
  assert.ok(back.length > 0 && back.every((href) => href === `${shared.site.url}index.html`), back.join(' '));
  await demo.page.close();
});

test('axe-core finds no fault in the lesson page', async () => {
  const page = await shared.chromium.browser.newPage();
  try {
    await page.goto(`${shared.site.url}lesson.html`, { waitUntil: 'load' });
    await page.addScriptTag({ path: axeScript });
    const { violations, passes } = await page.evaluate(() => window.axe.run(document));
    assert.ok(passes.some((rule) => rule.id === 'landmark-unique'), 'landmark-unique was checked');
    assert.deepEqual(violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.html).join(' | ')}`), []);
  } finally {
    await page.close();
  }
});

test('every picture of the lesson opens the demo at the view it shows', async (t) => {
  const page = await shared.chromium.browser.newPage();
  await page.goto(`${shared.site.url}lesson.html`, { waitUntil: 'load' });
  const pictures = await lessonPictures(page);
  await page.close();
  // The page shows each picture of the Markdown, each once.
  const markdown = await readFile(path.join(docs, 'LIGHTING.md'), 'utf8');
  const inMarkdown = [...markdown.matchAll(/!\[[^\]]*\]\(([^)]+)\)/g)].map((m) => m[1]);
  assert.deepEqual(pictures.map((p) => p.src), inMarkdown);
  assert.ok(pictures.length >= 20);

  for (const { src, href } of pictures) {
    await t.test(src, async () => {
      assert.ok(href.startsWith(`${shared.site.url}index.html?`), `a link to the demo: ${href}`);
      const demo = await DemoPage.open(shared.chromium.browser, href, { query: '', ...frame });
      try {
        // The ring that marks the probed pixel and the arrows' names are the page's, over the
        // canvas; the lesson's picture is the program's alone.
        await demo.page.addStyleTag({
          content: '.probe-ring, .probe-labels { display: none !important; }',
        });
        const name = path.basename(src, '.png');
        expectLike(cropped(await demo.picture(), part), `lesson-${name}`, {
          reference: readPng(path.join(docs, src)),
          wireframe: name.startsWith('wireframe') && 'fine',
        });
        assert.equal(await demo.messagesText(), '');
        assert.deepEqual(demo.problems(), []);
      } finally {
        await demo.page.close();
      }
    });
  }
});

test('the lesson is not built with a picture that has no view, or a view that has no picture', () => {
  const manifest = { picture: { width: 560, height: 480 }, views: { a: 'index.html?clock=0.01#x=1&y=2' } };
  const { html, pictures } = renderLesson('# T\n\n![A](lighting/a.png) <img src=x onerror=alert(1)>\n', manifest);
  assert.deepEqual(pictures, ['lighting/a.png']);
  assert.match(html, /<a class="view" href="index\.html\?clock=0\.01#x=1&amp;y=2"[^>]*><img src="lighting\/a\.png"/);
  assert.ok(!html.includes('<img src=x'), 'raw HTML in the Markdown stays text');
  // Markdown, the words of the refusal
  const cases = [
    ['![A](lighting/a.png) ![B](lighting/b.png)', 'the picture lighting/b.png has no view'],
    ['![A](other/a.png)', 'the picture other/a.png has no view'],
    ['No picture.', 'views.json has views the page does not show: a'],
  ];
  for (const [markdown, words] of cases) {
    assert.throws(() => renderLesson(markdown, manifest), (error) => error.message.includes(words), markdown);
  }
});
