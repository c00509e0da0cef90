// The split view's divider dragged on the canvas, with the mouse or a finger: while the split
// is on, a press near the divider takes hold of it and it follows until the release, written
// through the parameter table as the panel's slider writes it. A press that only gives the
// canvas the keyboard (it did not have it) does not take it, as it does not move the probe.
import { program } from './page-params.js';

export class SplitDrag {
  // `changed` is called after each write, for the panel and the address to follow.
  constructor(canvas, changed) {
    this.canvas = canvas;
    this.changed = changed;
    this.held = null;  // the pointer that holds the divider, and its offset from the cut
    this.tookPress = false;  // the last press on the canvas took hold of the divider
    let hadKeyboard = false;
    // Seen before the page's own handler gives the canvas the keyboard.
    document.addEventListener('pointerdown', (event) => {
      if (event.target !== canvas) return;
      hadKeyboard = document.activeElement === canvas;
      this.tookPress = false;
    }, { capture: true });
    // A press that took the divider ends in a click on the canvas, which is the divider's:
    // it goes no further, so the probe does not move to where the drag ended.
    document.addEventListener('click', (event) => {
      if (event.target === canvas && this.tookPress) event.stopPropagation();
    }, { capture: true });
    canvas.addEventListener('pointerdown', (event) => {
      if (hadKeyboard) this.press(event);
    });
    // A finger that holds the divider does not scroll the page as well: its pointerdown comes
    // first, so the touch is known to be the divider's by then.
    canvas.addEventListener('touchstart', (event) => {
      if (this.held !== null) event.preventDefault();
    }, { passive: false });
    canvas.addEventListener('pointermove', (event) => this.move(event));
    for (const type of ['pointerup', 'pointercancel']) {
      canvas.addEventListener(type, (event) => {
        if (this.held?.pointer === event.pointerId) this.held = null;
      });
    }
  }

  // The canvas column under the pointer.
  column(event) {
    const shown = this.canvas.getBoundingClientRect();
    return Math.floor((event.clientX - shown.left) * this.canvas.width / shown.width);
  }

  // The split's switch and divider as the program holds them now, and how near the divider
  // a press takes hold of it, in canvas pixels (as on the desktop).
  split() {
    const { parameters, splitGrabColumns } = program.table();
    const { values } = program.values();
    const at = (name) => values[parameters.findIndex((p) => p.name === name)][0];
    return { on: at('split.on') !== 0, divider: at('split.divider'), grab: splitGrabColumns };
  }

  press(event) {
    const { on, divider, grab } = this.split();
    if (!on) return;
    const cut = Math.round(divider * this.canvas.width);
    const x = this.column(event);
    if (Math.abs(x - cut) > grab) return;
    this.held = { pointer: event.pointerId, offset: cut - x };
    this.tookPress = true;
    this.canvas.setPointerCapture?.(event.pointerId);
  }

  move(event) {
    if (this.held?.pointer !== event.pointerId) return;
    const fraction = Math.min(1, Math.max(0, (this.column(event) + this.held.offset) / this.canvas.width));
    program.set('split.divider', String(fraction));
    this.changed();
  }
}
