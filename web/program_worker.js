// One run of the program, in a module worker of its own: the page starts a
// worker per run and ends it when the run ends, so that every run starts
// from a fresh program as a command in a shell does. The page has it load
// the program ahead of its run. The messages are program_messages.js's.
//
// The worker fetches the program's code itself, so that it sees the
// response: a file that could not be loaded is reported as what went wrong
// with it (load_failure.js), not as the runtime's words.

import { Message } from './program_messages.js';
import { fileName, lookAt, responseFailure } from './load_failure.js';

const kProgramScript = new URL('./zorkam.js', import.meta.url).href;
const kProgramCode = new URL('./zorkam.wasm', import.meta.url).href;

// Output that the page has not drawn yet, in characters it may draw: at
// most this much is sent ahead, so that an echo waits behind little. A run
// costs as much as the page may draw of it, about as many lines as its
// terminal keeps.
const kMostAhead = 1 << 19;
const kRunCost = 1 << 18;
let ahead = 0;
let answerRead = null;
let answerRoom = null;
let loaded = null; // the program's module, once the page asked for it

function sendOutput(message, cost) {
  ahead += cost;
  message.cost = cost;
  postMessage(message, message.bytes ? [message.bytes.buffer] : []);
}

// The console the program's binding calls (src/console/standard_console_web.cc).
function pageConsole(module) {
  return {
    read(buffer, size) {
      postMessage({ type: Message.read, size });
      return new Promise((resolve) => {
        answerRead = (bytes) => {
          if (bytes === null) return resolve(0);
          module.HEAPU8.set(bytes.subarray(0, size), buffer);
          resolve(Math.min(bytes.length, size));
        };
      });
    },
    write(stream, bytes) {
      sendOutput({ type: Message.write, stream, bytes }, bytes.length);
    },
    writeRun(byte, count) {
      sendOutput({ type: Message.run, byte, count }, kRunCost);
    },
    hasRoom() {
      return ahead < kMostAhead;
    },
    room() {
      return new Promise((resolve) => {
        answerRoom = resolve;
      });
    },
  };
}

// The arguments, the program's name first, as C strings in the module's
// memory.
function argumentVector(module, args) {
  const encoder = new TextEncoder();
  const strings = args.map((arg) => encoder.encode(arg + '\0'));
  const vector = module._malloc(4 * (strings.length + 1));
  strings.forEach((bytes, i) => {
    const at = module._malloc(bytes.length);
    module.HEAPU8.set(bytes, at);
    module.HEAPU32[(vector >> 2) + i] = at;
  });
  module.HEAPU32[(vector >> 2) + strings.length] = 0;
  return vector;
}

function exitStatusOf(error) {
  return error && error.name === 'ExitStatus' ? error.status : null;
}

// The factory of emscripten's loader; a loader that does not arrive or does
// not run is a failure of its file.
async function programFactory() {
  try {
    return (await import(kProgramScript)).default;
  } catch (error) {
    if (error instanceof SyntaxError) throw { file: fileName(kProgramScript), unusable: true };
    throw (await lookAt(kProgramScript)).failure || { file: fileName(kProgramScript), unreachable: true };
  }
}

// The program's code, compiled as it arrives: its response is looked at
// first, so that an HTTP error or a wrong type is named as such.
async function instantiateCode(imports) {
  let response;
  try {
    response = await fetch(kProgramCode, { credentials: 'same-origin' });
  } catch {
    throw { file: fileName(kProgramCode), unreachable: true };
  }
  const failure = responseFailure(kProgramCode, response);
  if (failure !== null) throw failure;
  try {
    return await WebAssembly.instantiateStreaming(response, imports);
  } catch {
    throw { file: fileName(kProgramCode), unusable: true };
  }
}

// Anything thrown while loading that is not a failure of a file: the
// runtime's own abort.
function asFailure(thrown) {
  return thrown && (thrown.file !== undefined || thrown.error !== undefined)
    ? thrown
    : { error: String(thrown) };
}

// Loads the program, once, when first asked; a failure is told to the page
// once, when it happens.
function loadProgram() {
  if (loaded !== null) return loaded;
  loaded = new Promise((resolve, reject) => {
    programFactory().then((createZorkam) => createZorkam({
      noInitialRun: true,
      // std::exit ends the run through quit, with its status.
      quit: (status, toThrow) => {
        postMessage({ type: Message.exit, status });
        throw toThrow;
      },
      // Called by the loader instead of its own fetch; {} says that the
      // instance comes later, through receiveInstance.
      instantiateWasm(imports, receiveInstance) {
        instantiateCode(imports).then(
          ({ instance, module }) => receiveInstance(instance, module), reject);
        return {};
      },
    })).then(resolve, reject);
  });
  loaded.catch((thrown) => postMessage({ type: Message.failed, failure: asFailure(thrown) }));
  return loaded;
}

async function run(args) {
  const module = await loadProgram();
  module.pageConsole = pageConsole(module);
  const argv = ['zorkam', ...args];
  try {
    const status = await module.ccall('main', 'number', ['number', 'number'],
      [argv.length, argumentVector(module, argv)], { async: true });
    postMessage({ type: Message.exit, status });
  } catch (error) {
    if (exitStatusOf(error) === null) {
      postMessage({ type: Message.failed, failure: { error: String(error) } });
    }
  }
}

// The first of `urls`, and of the modules they import, that something is
// wrong with, or null.
async function firstFailure(urls) {
  const seen = new Set();
  const queue = [...urls];
  while (queue.length > 0) {
    const url = queue.shift();
    if (seen.has(url)) continue;
    seen.add(url);
    const { failure, imports } = await lookAt(url);
    if (failure !== null) return failure;
    queue.push(...imports);
  }
  return null;
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === Message.load) {
    loadProgram();
  } else if (message.type === Message.start) {
    run(message.args).catch(() => undefined); // a failed load is reported once, above
  } else if (message.type === Message.input && answerRead !== null) {
    const answer = answerRead;
    answerRead = null;
    answer(message.bytes);
  } else if (message.type === Message.drawn) {
    ahead -= message.cost;
    if (answerRoom !== null && ahead < kMostAhead) {
      const answer = answerRoom;
      answerRoom = null;
      answer();
    }
  } else if (message.type === Message.check) {
    // A check that fails itself (a body cut off) names nothing: the page then
    // says what the host can check.
    firstFailure(message.urls)
      .catch(() => null)
      .then((failure) => postMessage({ type: Message.checked, failure }));
  }
};
