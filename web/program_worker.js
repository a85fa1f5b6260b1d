// One run of the program, in a Web Worker of its own: the page starts a
// worker per run and ends it when the run ends, so that every run starts
// from a fresh program as a command in a shell does. The worker loads the
// program as soon as it starts, so that the page can start it ahead of its
// run.
//
// The page sends {type: 'start', args} once, {type: 'input', bytes} (null
// at the end of input) for each read the worker asks for, and
// {type: 'drawn', cost} as it draws the output; the worker sends
// {type: 'read'}, {type: 'write', stream, bytes, cost},
// {type: 'run', byte, count, cost} (count a BigInt), then
// {type: 'exit', status} or {type: 'failed', reason}.
'use strict';

importScripts('zorkam.js');

// Output that the page has not drawn yet, in characters it may draw: at
// most this much is sent ahead, so that an echo waits behind little. A run
// costs as much as the page may draw of it, about as many lines as its
// terminal keeps.
const kMostAhead = 1 << 19;
const kRunCost = 1 << 18;
let ahead = 0;
let answerRead = null;
let answerRoom = null;

function sendOutput(message, cost) {
  ahead += cost;
  message.cost = cost;
  postMessage(message, message.bytes ? [message.bytes.buffer] : []);
}

// The console the program's binding calls (src/console/standard_console_web.cc).
function pageConsole(module) {
  return {
    read(buffer, size) {
      postMessage({ type: 'read', size });
      return new Promise((resolve) => {
        answerRead = (bytes) => {
          if (bytes === null) return resolve(0);
          module.HEAPU8.set(bytes.subarray(0, size), buffer);
          resolve(Math.min(bytes.length, size));
        };
      });
    },
    write(stream, bytes) {
      sendOutput({ type: 'write', stream, bytes }, bytes.length);
    },
    writeRun(byte, count) {
      sendOutput({ type: 'run', byte, count }, kRunCost);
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

const loaded = createZorkam({
  noInitialRun: true,
  // std::exit ends the run through quit, with its status.
  quit: (status, toThrow) => {
    postMessage({ type: 'exit', status });
    throw toThrow;
  },
});
loaded.catch((error) => postMessage({ type: 'failed', reason: String(error) }));

async function run(args) {
  const module = await loaded;
  module.pageConsole = pageConsole(module);
  const argv = ['zorkam', ...args];
  try {
    const status = await module.ccall('main', 'number', ['number', 'number'],
      [argv.length, argumentVector(module, argv)], { async: true });
    postMessage({ type: 'exit', status });
  } catch (error) {
    if (exitStatusOf(error) === null) postMessage({ type: 'failed', reason: String(error) });
  }
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === 'start') {
    run(message.args).catch(() => undefined); // a failed load is reported once, above
  } else if (message.type === 'input' && answerRead !== null) {
    const answer = answerRead;
    answerRead = null;
    answer(message.bytes);
  } else if (message.type === 'drawn') {
    ahead -= message.cost;
    if (answerRoom !== null && ahead < kMostAhead) {
      const answer = answerRoom;
      answerRoom = null;
      answer();
    }
  }
};
