// page-link.js: a link to the view. "Copy link" writes the whole state into the address's
// fragment, as name=value for every parameter that differs from its start (the keys' state,
// the shading model, the camera, the lights, the materials, the clock):
//
//   index.html?clock=0.01#light1.on=off&view.shadingModel=blinn-phong&camera.zoom=-3.2
//
// Links written before the shading model was a parameter carry it as shading=N, N its index
// from 0; they are read as that model's name.
//
// Opened, the page reads the fragment strictly, all of it before any of it is used: every
// name must be the table's and appear once, every value one the table takes as it stands. A
// fragment with anything wrong is not used at all: the demo starts as it would without one,
// and one message says why. The address's text is only ever compared, decoded and handed to
// the program as text; it never becomes markup or code.
import { program } from './page-params.js';

// Longer than any state the page writes (about 60 parameters of at most 60 characters).
export const maxLinkLength = 4096;
const oldShadingName = 'shading';

// At most `n` characters of address text, for a message.
function excerpt(text, n = 40) {
  return text.length > n ? `${text.slice(0, n)}\u2026` : text;
}

class LinkRefused extends Error {}

// The pairs of `fragment` (without its '#') as [name, value] texts, or a LinkRefused; an old
// shading=N is the pair of the shading model's entry and its option N's name.
function readPairs(fragment, names, shadingEntry) {
  if (fragment.length > maxLinkLength) {
    throw new LinkRefused(`it is longer than ${maxLinkLength} characters`);
  }
  const pairs = [];
  const seen = new Set();
  for (const pair of fragment.split('&')) {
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
    if (!names.has(name)) throw new LinkRefused(`"${excerpt(name)}" is not a parameter`);
    const problem = program.checkLinkValue(name, value);
    if (problem) throw new LinkRefused(`${name}=${excerpt(value)} ${problem}`);
    pairs.push([name, value]);
  }
  return pairs;
}

// Applies the state in `location.hash`, if there is one; `warn(text)` says why it was not
// used. `parameters` and `shadingModelParameter` are the program's table (page-params.js).
export function applyLinkState(hash, { parameters, shadingModelParameter }, warn) {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (fragment === '') return false;
  let pairs;
  try {
    pairs = readPairs(fragment, new Set(parameters.map((p) => p.name)),
                      parameters.find((p) => p.name === shadingModelParameter));
  } catch (error) {
    if (!(error instanceof LinkRefused)) throw error;
    warn(`The address's view was not used, because ${error.message}; the demo starts as usual.`);
    return false;
  }
  for (const [name, value] of pairs) program.set(name, value);
  return true;
}

// "Copy link": the button writes the state into the address and onto the clipboard, and
// `status` says what it did.
export function setUpCopyLink(button, status) {
  button.addEventListener('click', async () => {
    const state = program.linkState();
    history.replaceState(null, '', `${location.pathname}${location.search}${state ? `#${state}` : ''}`);
    try {
      await navigator.clipboard.writeText(location.href);
      status.textContent = 'The link to this view is in the address bar and on the clipboard.';
    } catch {
      status.textContent = 'The link to this view is in the address bar; copy it from there.';
    }
  });
}
