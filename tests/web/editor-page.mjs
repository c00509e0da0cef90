// editor-page.mjs: the page's GLSL editor (web/editor) as the tests use it, in its frame: its
// keys, its files, its status line and the lines it marks.

// The editor of `demo`'s page, opened by its button, in its frame.
export class Editor {
  // `canvas`: the size the picture is brought back to once the editor has taken its share of
  // the window (null: the page's layout as it comes).
  static async open(demo, { canvas = [800, 600] } = {}) {
    await demo.page.click('#edit-glsl');
    return Editor.opened(demo, { canvas });
  }

  // The editor once something else than its button has opened it (an exercise).
  static async opened(demo, { canvas = [800, 600] } = {}) {
    const frame = await (await demo.page.waitForSelector('#glsl-editor iframe')).contentFrame();
    await frame.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    if (canvas) await demo.resizeCanvas(...canvas);
    return new Editor(demo, frame);
  }

  constructor(demo, frame) {
    this.demo = demo;
    this.frame = frame;
  }

  async chord(modifier, key) {
    const { keyboard } = this.demo.page;
    await keyboard.down(modifier);
    await keyboard.press(key);
    await keyboard.up(modifier);
  }

  // Puts the cursor on line `line` of the shown file through the editor's go-to-line dialog.
  async goToLine(line) {
    const { keyboard } = this.demo.page;
    await this.frame.click('.cm-content');
    await keyboard.down('Control');
    await this.chord('Alt', 'KeyG');
    await keyboard.up('Control');
    await this.frame.waitForSelector('.cm-goto-line input');
    await this.chord('Control', 'KeyA');  // the line the cursor is on is written in
    await keyboard.type(String(line));
    await keyboard.press('Enter');
    await this.frame.waitForSelector('.cm-goto-line', { hidden: true });
  }

  async showFile(file) {
    await this.frame.click(`#tabs button[data-file="${file}"]`);
  }

  // Replaces the shown file's text as a paste from the clipboard would (`make` builds the text
  // in the frame, for texts too large to send).
  async paste(text, make = (t) => t) {
    await this.frame.click('.cm-content');
    await this.chord('Control', 'KeyA');
    await this.frame.evaluate((t, makeSource) => {
      const data = new DataTransfer();
      data.setData('text/plain', (0, eval)(makeSource)(t));
      document.querySelector('.cm-content').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text, make.toString());
  }

  async applyByKeys() {
    await this.frame.focus('.cm-content');
    await this.chord('Control', 'Enter');
  }

  async click(selector) {
    await this.frame.click(selector);
  }

  async openFile(file) {
    await (await this.frame.$('#open-file')).uploadFile(file);
  }

  // Waits for the status line to match `pattern` and gives its text.
  async status(pattern) {
    await this.frame.waitForFunction((source) => new RegExp(source).test(
      document.getElementById('status').textContent), { timeout: 30000 }, pattern.source);
    return this.frame.$eval('#status', (e) => e.textContent);
  }

  // The text of `file` as its download link gives it.
  async text(file) {
    return this.frame.evaluate(async (name) => {
      const link = document.querySelector(`a[download="${name}"]`);
      link.dispatchEvent(new PointerEvent('pointerdown'));
      return (await fetch(link.href)).text();
    }, file);
  }

  // The numbers of the shown file's lines that carry an error mark in the gutter, after the
  // problem list's entry for `line` has brought it into view.
  async markedLinesAround(line) {
    await this.frame.evaluate((n) => {
      [...document.querySelectorAll('#problems button')].find((b) => b.textContent.includes(`:${n} `))?.click();
    }, line);
    return this.frame.evaluate(() => {
      const numbers = [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')]
        .map((e) => [e.getBoundingClientRect().top, Number(e.textContent)]);
      return [...document.querySelectorAll('.cm-gutter-lint .cm-gutterElement')]
        .filter((e) => e.querySelector('.cm-lint-marker-error'))
        .map((e) => numbers.find(([top]) => Math.abs(top - e.getBoundingClientRect().top) < 1)?.[1]);
    });
  }

  async problems() {
    return this.frame.$$eval('#problems li', (items) => items.map((i) => i.textContent));
  }
}
