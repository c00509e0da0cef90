// page-loader.js: brings the program onto the page, and says in plain words what failed if it
// cannot.
//
// The page fetches the two large files itself, at once and side by side: package.data (the
// GLSL files and the textures) and PhongDemo.wasm (the program, compiled while it downloads).
// Only when both have arrived whole do package.js and PhongDemo.js run; they take the two
// through Emscripten's hooks (Module.getPreloadedPackage, Module.instantiateWasm) instead of
// fetching them again. So every failure is seen where it happens, with the server's answer.
const dataFile = 'package.data';
const programFile = 'PhongDemo.wasm';
const scripts = ['package.js', 'PhongDemo.js'];  // in this order: the package fills the files

// A failure to show as it is, already in plain words.
export class LoadFailure extends Error {}

function statusText(response) {
  return `${response.status} ${response.statusText}`.trim();
}

async function fetchOk(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new LoadFailure(`could not load ${name}: ${error.message}`);
  }
  if (!response.ok) throw new LoadFailure(`could not load ${name}: ${statusText(response)}`);
  return response;
}

// The whole body, telling `onProgress(loaded, total)` as it comes (total 0 when unknown).
async function readAll(response, name, onProgress) {
  const total = Number(response.headers.get('Content-Length')) || 0;
  const reader = response.body.getReader();
  const chunks = [];
  let loaded = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded += value.length;
      onProgress(loaded, total);
    }
  } catch (error) {
    throw new LoadFailure(`could not load ${name}: ${error.message}`);
  }
  const bytes = new Uint8Array(loaded);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.length;
  }
  return bytes.buffer;
}

// A server that does not say application/wasm gets its bytes compiled once they are all in.
async function compileProgram() {
  const response = await fetchOk(programFile);
  const streams = (response.headers.get('Content-Type') ?? '').startsWith('application/wasm');
  try {
    return streams ? await WebAssembly.compileStreaming(response)
                   : await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    throw new LoadFailure(`the program could not start: ${programFile} is not a whole ` +
                          `WebAssembly program (${error.message})`);
  }
}

// A script element only says that it failed; a second request asks the server why.
function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.async = false;  // the scripts run in the order they were added
    script.onload = resolve;
    script.onerror = async () => {
      const why = await fetch(src, { method: 'HEAD' })
        .then((response) => (response.ok ? 'the browser refused it' : statusText(response)),
              (error) => error.message);
      reject(new LoadFailure(`could not load ${src}: ${why}`));
    };
    document.body.appendChild(script);
  });
}

// Loads and starts the program into `Module`. `onProgress(loaded, total)` follows the data
// package; `onFailure(text)` hears of a failure after the scripts have run (the program
// could not be instantiated). Rejects with the first failure on the way.
export async function loadProgram(Module, { onProgress, onFailure }) {
  const program = compileProgram();
  const data = fetchOk(dataFile).then((response) => readAll(response, dataFile, onProgress));
  const [dataBuffer, programModule] = await Promise.all([data, program]);
  Module.getPreloadedPackage = () => dataBuffer;
  Module.instantiateWasm = (imports, receiveInstance) => {
    WebAssembly.instantiate(programModule, imports).then(
      (instance) => receiveInstance(instance, programModule),
      (error) => onFailure(`the program could not start: ${error.message}`));
    return {};  // the exports arrive through receiveInstance
  };
  await Promise.all(scripts.map(loadScript));
}
