// page-program.js: the one way into the program. Every call of the page's panels and probe, of
// its link and of the GLSL editor goes through callProgram, which makes it only while the
// program runs:
//
// - Stopped (Escape, a lost WebGL context, a fault), the program takes no call; the call is
//   refused with a ProgramStopped that says why, and nothing reaches the program.
// - A text handed to the program is at most maxProgramText characters and holds no NUL (the
//   program reads its texts as C strings, which a NUL would cut short): anything else is
//   refused with a TextRefused before the call. Emscripten copies a text onto the program's
//   stack, which a text of megabytes overruns.
// - A fault of the program during a call (a RuntimeError, an abort) stops it: the page hears
//   of it once (onProgramFault), and the call is refused as if the program had stopped first.

// The most characters of one text the program is given (a value in a parameter field, a name
// or a value of a link), and the most of it that a message quotes. The program's table says
// both (useTextLimits), as its own parser keeps them; until it has been read, the same numbers.
export let maxProgramText = 256;
let quotedLength = 40;
// The most bytes one GLSL file may hold (UTF-8, as the program reads its files): the table's
// alone, so null until the table has been read; the GLSL editor and a link's texts wait for it.
let glslFileBytes = null;

// Takes the limits of the program's table: {maxLength, quotedLength, glslFileBytes}.
export function useTextLimits(limits) {
  maxProgramText = limits.maxLength;
  quotedLength = limits.quotedLength;
  glslFileBytes = limits.glslFileBytes;
}

// The most bytes one GLSL file may hold, once the table has been read (else null).
export function maxGlslFileBytes() {
  return glslFileBytes;
}

// At most `n` characters of a text, for a message that quotes what it refuses; a control
// character (a NUL, a line break) shows as \ufffd.
export function excerpt(text, n = quotedLength) {
  const shown = text.replace(/[\u0000-\u001f\u007f]/g, '\ufffd');
  return shown.length > n ? `${shown.slice(0, n)}\u2026` : shown;
}

export class ProgramStopped extends Error {}
export class TextRefused extends Error {}

let stoppedBecause = null;  // why the program takes no calls, once it has stopped
let onFault = () => {};

// Says what to do when the program faults: `handler(error)`, called once.
export function onProgramFault(handler) {
  onFault = handler;
}

// The program takes no more calls, for `reason`: a clause such as "the demo has ended
// (Escape)", which a message goes on from.
export function stopProgramCalls(reason) {
  stoppedBecause ??= reason;
}

export function programStopped() {
  return stoppedBecause;
}

// Whether `error` is the program's own fault, not the page's: a trap of WebAssembly (an
// access out of bounds, an unreachable) or an abort, which Emscripten throws as one.
export function isProgramFault(error) {
  return error instanceof WebAssembly.RuntimeError;
}

// Stops the program for its fault `error`, once; later faults are of the same dead program.
export function programFaulted(error) {
  if (stoppedBecause !== null) return;
  stoppedBecause = `the program stopped (${error.message})`;
  onFault(error);
}

// Why `text` cannot be handed to the program ('' if it can).
export function textProblem(text) {
  if (text.length > maxProgramText) {
    const count = (n) => n.toLocaleString('en');  // 3,000,000
    return `is ${count(text.length)} characters long, and a text may have at most ${maxProgramText}`;
  }
  if (text.includes('\0')) return 'holds a NUL character';
  return '';
}

// Module.ccall(name, returnType, argTypes, args) while the program runs, else a ProgramStopped.
export function callProgram(name, returnType, argTypes, args = []) {
  if (stoppedBecause !== null) throw new ProgramStopped(stoppedBecause);
  for (const arg of args) {
    const problem = typeof arg === 'string' ? textProblem(arg) : '';
    if (problem) throw new TextRefused(`"${excerpt(arg)}" ${problem}`);
  }
  try {
    return Module.ccall(name, returnType, argTypes, args);
  } catch (error) {
    if (!isProgramFault(error)) throw error;
    programFaulted(error);
    throw new ProgramStopped(stoppedBecause);
  }
}

// `call()`, for a control whose call may meet a stopped program: that is said over the
// canvas already, so here it is only not done.
export function unlessStopped(call) {
  try {
    return call();
  } catch (error) {
    if (error instanceof ProgramStopped) return undefined;
    throw error;
  }
}
