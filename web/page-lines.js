// page-lines.js: a box of lines that the program prints, kept readable however much it prints.
//
// A line that is already in the box is not added again: its count goes up, shown after it as
// "(×N)". So a message that the program repeats every frame takes one line, and the box holds
// one line for each different text, at most `maxLines` of them; past that the oldest go.
export class LineBox {
  constructor(element, { maxLines = 300 } = {}) {
    this.element = element;
    this.maxLines = maxLines;
    this.lines = new Map();  // text -> { node, countText, count }, oldest first
  }

  add(text, className = '') {
    const known = this.lines.get(text);
    if (known) {
      known.count += 1;
      known.countText.data = ` (\u00d7${known.count})`;  // a change of text, not a new node
      return;
    }
    if (this.lines.size >= this.maxLines) this.dropOldest();
    const node = document.createElement('span');
    node.className = ['line', className].filter(Boolean).join(' ');
    const countText = document.createTextNode('');
    node.append(text, countText, '\n');
    this.element.appendChild(node);
    this.lines.set(text, { node, countText, count: 1 });
  }

  // Takes the line `text` out of the box, whatever its count; nothing when it is not there.
  remove(text) {
    this.lines.get(text)?.node.remove();
    this.lines.delete(text);
  }

  dropOldest() {
    const [text, { node }] = this.lines.entries().next().value;
    node.remove();
    this.lines.delete(text);
  }
}
