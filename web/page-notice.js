// page-notice.js: the notice over the canvas, which says what the canvas cannot show (loading,
// a failure, the end of the demo), with a Restart button where starting again helps.
//
// A failure is kept: once the notice has said what failed, only a reload takes it away, so a
// later, vaguer line (a download's progress, "Running...") cannot hide the reason.
export class Notice {
  constructor(element) {
    this.element = element;
    this.text = element.querySelector('.text');
    this.restartButton = element.querySelector('button.restart');
    this.restartButton.addEventListener('click', () => location.reload());
    this.failed = false;
  }

  show(text, { restart = false } = {}) {
    if (this.failed) return;
    this.text.textContent = text;
    this.restartButton.hidden = !restart;
    this.element.hidden = false;
  }

  // Shows a failure and keeps it up.
  fail(text, { restart = false } = {}) {
    this.show(text, { restart });
    this.failed = true;
  }

  hide() {
    if (!this.failed) this.element.hidden = true;
  }
}
