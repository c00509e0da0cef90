// screenshot-page.mjs: pictures of the page as a browser shows it, for the README and for
// looking at. node tests/web/screenshot-page.mjs OUT.png [KEY...]
//   The page at 1280 x 960 with its clock at 0.01; each KEY (puppeteer's names: KeyW,
//   ArrowRight*60 for sixty presses) is pressed before the picture.
import { DemoPage, launchBrowser, serveSite } from './demo-page.mjs';

const [out, ...keys] = process.argv.slice(2);
if (!out) {
  console.error('usage: node screenshot-page.mjs OUT.png [KEY[*TIMES]...]');
  process.exit(2);
}
const chromium = await launchBrowser();
const site = await serveSite();
try {
  const demo = await DemoPage.open(chromium.browser, site.url, { width: 828, height: 936 });
  for (const key of keys) {
    const [name, times = '1'] = key.split('*');
    await demo.press(name, { times: Number(times) });
  }
  await demo.frames();
  await demo.page.screenshot({ path: out });
} finally {
  await site.close();
  await chromium.close();
}
