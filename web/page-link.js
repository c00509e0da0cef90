// page-link.js: a link to the view. The address's fragment holds the whole state, as
// name=value for every parameter that differs from its start (the keys' state, the shading
// model, the camera, the lights, the materials, the clock):
//
//   index.html?clock=0.01#light1.on=off&view.shadingModel=blinn-phong&camera.zoom=-3.2
//
// While the probe is on, the fragment ends with its point: probe=0.3125,0.4517 (across and up
// the 4:3 rectangle that every canvas shows whole, app/scene/Camera.h), so that a link opened in a
// canvas of another size probes the same point of the scene.
//
// The page's own pairs ride beside the table's: exercise=NN-name, the exercise opened
// (page-exercises.js), read as strictly as the rest.
//
// Links written before the shading model was a parameter carry it as shading=N, N its index
// from 0; they are read as that model's name.
//
// The address follows the view (ViewAddress): whatever changes it, a key, a field, a reset,
// the address is written again, so that a reload or a Restart brings back what was shown and
// "Copy link" copies the address as it stands. A fragment is read strictly, all of it before
// any of it is used: every name must be the table's and appear once, every value one the table
// takes as it stands. A fragment with anything wrong is not used at all, and one message says
// why. The address's text is only ever compared, decoded and handed to the program as text; it
// never becomes markup or code.
import { program } from './page-params.js';
import { excerpt, ProgramStopped, textProblem } from './page-program.js';
import { glslLinkPair, setUpGlslInLink, takeGlslEdits } from './page-link-glsl.js';  // glsl=...

// Longer than any state the page writes (about 60 parameters of at most 60 characters).
export const maxLinkLength = 4096;
const oldShadingName = 'shading';

class LinkRefused extends Error {}

// The page's own pairs, by name: { check(value): why it is refused ('' when it is taken),
// apply(value, { alone }): `alone` when the link holds no other pair, pair(): 'name=value' of
// the state now, or '' }.
const pagePairs = new Map();
export function addPagePair(name, handlers) {
  pagePairs.set(name, handlers);
}

// The state as the address holds it: the program's, then the page's own pairs.
function stateNow() {
  return [program.linkState(), ...[...pagePairs.values()].map((p) => p.pair())].filter(Boolean).join('&');
}

// The pairs of `fragment` (without its '#') as [name, value] texts, or a LinkRefused; an old
// shading=N is the pair of the shading model's entry and its option N's name. One '&' at the
// end, as a pasted link often has, is taken.
function readPairs(fragment, names, shadingEntry, probeName) {
  if (fragment.length > maxLinkLength) {
    throw new LinkRefused(`it is longer than ${maxLinkLength} characters`);
  }
  const pairs = [];
  const seen = new Set();
  const body = fragment.endsWith('&') ? fragment.slice(0, -1) : fragment;
  for (const pair of body.split('&')) {
    const equals = pair.indexOf('=');
    if (equals < 1) throw new LinkRefused(`"${excerpt(pair)}" is not name=value`);
    let name;
    let value;
    try {
      name = decodeURIComponent(pair.slice(0, equals));
      value = decodeURIComponent(pair.slice(equals + 1));
    } catch {
      throw new LinkRefused(`"${excerpt(pair)}" is not well encoded`);
    }
    if (name === oldShadingName) {
      const models = shadingEntry.options;
      if (!/^\d$/.test(value) || Number(value) >= models.length) {
        throw new LinkRefused(`shading=${excerpt(value)} is not a shading model from 0 to ` +
                              `${models.length - 1}`);
      }
      name = shadingEntry.name;
      value = models[Number(value)].name;
    }
    if (seen.has(name)) throw new LinkRefused(`it names ${excerpt(name)} twice`);
    seen.add(name);
    if (!names.has(name) && name !== probeName && !pagePairs.has(name)) throw new LinkRefused(`"${excerpt(name)}" is not a parameter`);
    const problem = textProblem(value) ||
                    (pagePairs.get(name)?.check(value) ?? program.checkLinkValue(name, value));
    if (problem) throw new LinkRefused(`${name}=${excerpt(value)} ${problem}`);
    pairs.push([name, value]);
  }
  return pairs;
}

// Applies the state in `hash` (an address's '#...'), if there is one, over the state the
// demo has at start: `fresh` puts that state back first (the view changes while the demo
// runs), else the demo has just started. Returns whether it was used; `warn(text)` says why
// not. `parameters`, `shadingModelParameter` and `probeLinkName` are the program's table
// (page-params.js).
export function applyLinkState(hash, { parameters, shadingModelParameter, probeLinkName }, warn,
                               { fresh = false } = {}) {
  const fragment = takeGlslEdits(hash.startsWith('#') ? hash.slice(1) : hash, warn);
  if (fragment === '' && !fresh) return false;
  let pairs = [];
  try {
    if (fragment !== '') {
      pairs = readPairs(fragment, new Set(parameters.map((p) => p.name)),
                        parameters.find((p) => p.name === shadingModelParameter), probeLinkName);
    }
  } catch (error) {
    if (!(error instanceof LinkRefused)) throw error;
    warn(`The address's view was not used, because ${error.message}; ` +
         `${fresh ? 'the view stays as it was' : 'the demo starts as usual'}.`);
    return false;
  }
  if (fresh) {
    program.resetAll();
    program.placeProbeAt('');  // the probe is not a parameter: Reset all leaves it
  }
  for (const [name, value] of pairs) {
    if (pagePairs.has(name)) pagePairs.get(name).apply(value, { alone: pairs.length === 1 });
  }
  for (const [name, value] of pairs) {
    if (pagePairs.has(name)) continue;
    if (name === probeLinkName) program.placeProbeAt(value);
    else program.set(name, value);
  }
  return true;
}

// The address with `state` as its fragment (none when the view is the start's).
function addressOf(state) {
  return `${location.pathname}${location.search}${state ? `#${state}` : ''}`;
}

// Keeps the address in step with the view. An address that was just applied (or refused)
// stays as it was typed until the view changes; then it is the view's. The writes are spaced
// out: a browser refuses to change its address hundreds of times a second, as a held key or a
// dragged slider would.
export class ViewAddress {
  static spacingMs = 200;

  constructor() {
    this.written = null;  // the state the address was last written with, or taken to show
    this.latest = null;   // the state as the program last said it
    this.timer = null;
    this.lastWrite = 0;
  }

  // The address now shows the view: from here on, a change of the view is written into it.
  follow() {
    this.latest = this.written = stateNow();
  }

  // The view has changed (the program sends its state after every change).
  changed() {
    if (this.written === null) return;  // not yet following
    try {
      this.latest = stateNow();
    } catch (error) {
      if (error instanceof ProgramStopped) return;
      throw error;
    }
    if (this.latest === this.written || this.timer !== null) return;
    const wait = this.lastWrite + ViewAddress.spacingMs - performance.now();
    if (wait <= 0) this.write();
    else this.timer = setTimeout(() => this.write(), wait);
  }

  // Writes the latest state into the address; `force`: even if the address was taken to show
  // it (as typed, it may say the same otherwise).
  write({ force = false } = {}) {
    clearTimeout(this.timer);
    this.timer = null;
    this.lastWrite = performance.now();
    if (this.latest === this.written && !force) return;
    this.written = this.latest;
    history.replaceState(null, '', addressOf(this.latest));
  }

  // The program stops: the address takes the view shown last, at once, for a Restart. While
  // the program still answers (Escape, a lost context), that is its state now; after a fault,
  // the state it sent last. Once only.
  stop() {
    if (this.written === null) return;
    try {
      this.latest = stateNow();
    } catch (error) {
      if (!(error instanceof ProgramStopped)) throw error;
    }
    this.written = null;  // whatever the address held, it is written now
    clearTimeout(this.timer);
    this.timer = null;
    history.replaceState(null, '', addressOf(this.latest));
  }
}

// "Copy link": the button copies the address, which holds the view, onto the clipboard, and
// `status` says what it did.
export function setUpCopyLink(button, status, address) {
  const withGlsl = setUpGlslInLink(button);
  button.addEventListener('click', async () => {
    const glsl = await glslLinkPair(withGlsl);
    address.changed();
    address.write({ force: true });
    if (glsl.pair) {  // the edits go with this copy only: the address follows the view again
      const state = [stateNow(), glsl.pair].filter(Boolean).join('&');
      history.replaceState(null, '', `${location.pathname}${location.search}#${state}`);
    }
    try {
      await navigator.clipboard.writeText(location.href);
      status.textContent = `The link to this view is in the address bar and on the clipboard.${glsl.note}`;
    } catch {
      status.textContent = `The link to this view is in the address bar; copy it from there.${glsl.note}`;
    }
  });
}
