// The runs of the program, each in a worker of its own (program_worker.js):
// a run's output goes to the terminal, its reads take lines from the line
// discipline, and it ends by itself, when stopped, or when the worker
// fails.
//
// The worker of the next run is started ahead, when the page asks and after
// each run, so that it has loaded the program by the time the run begins.
// What it says meanwhile (only a failure to load) waits for its run. After
// a run whose files failed to load, none is started ahead: the next run
// starts its own worker, which tries the files again when the visitor
// does, and they may load by then.

import { Message } from './program_messages.js';
import { fileName } from './load_failure.js';

const kWorkerScript = new URL('./program_worker.js', import.meta.url).href;

// What a worker's error event means: the worker's own scripts could not be
// started (the event says nothing), or an error that its code did not
// catch.
function workerFailure(event) {
  event.preventDefault();
  const failure = event.message
    ? { error: event.message }
    : { file: fileName(kWorkerScript), notStarted: true };
  return { type: Message.failed, failure };
}

// A worker loading the program, and what it has said so far.
class PreparedWorker {
  constructor() {
    this.worker = new Worker(kWorkerScript, { type: 'module' });
    this.said = [];
    this.worker.onmessage = (event) => this.said.push(event.data);
    this.worker.onerror = (event) => this.said.push(workerFailure(event));
    this.worker.postMessage({ type: Message.load });
  }
}

export class ProgramRuns {
  constructor() {
    this.next = null; // the PreparedWorker of the next run
  }

  // Starts the next run's worker, unless it is started already.
  prepare() {
    if (this.next === null) this.next = new PreparedWorker();
  }

  // Starts a run of `zorkam ARGS`; see ProgramRun.
  start({ args, output, discipline, onEnd }) {
    const prepared = this.next || new PreparedWorker();
    this.next = null;
    return new ProgramRun(prepared, { args, output, discipline, onEnd }, () => this.prepare());
  }
}

class ProgramRun {
  // `onEnd(run, {status})` or `onEnd(run, {failure})` is called once, when
  // the run ends by itself, and never before start() has returned the run;
  // a run that is stopped calls nothing. `prepareNext()` is called when the
  // run's worker is gone, unless the program's files failed to load.
  constructor(prepared, { args, output, discipline, onEnd }, prepareNext) {
    this.output = output;
    this.discipline = discipline;
    this.onEnd = onEnd;
    this.prepareNext = prepareNext;
    this.ended = false;
    this.worker = prepared.worker;
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => this.receive(workerFailure(event));
    this.worker.postMessage({ type: Message.start, args });
    // What the worker said before its run, heard after start() returns.
    queueMicrotask(() => prepared.said.forEach((message) => this.receive(message)));
  }

  receive(message) {
    if (this.ended) return;
    switch (message.type) {
      case Message.write:
        this.output.write(message.bytes, () => this.drawn(message.cost));
        break;
      case Message.run:
        this.output.writeRun(message.byte, message.count, () => this.drawn(message.cost));
        break;
      case Message.read:
        this.discipline.read((bytes) => {
          if (!this.ended) this.worker.postMessage({ type: Message.input, bytes });
        });
        break;
      case Message.exit:
        this.end({ status: message.status });
        break;
      case Message.failed:
        this.end({ failure: message.failure });
        break;
      default:
        break;
    }
  }

  // Tells the worker that output it sent is on the screen, so that it may
  // send more.
  drawn(cost) {
    if (!this.ended) this.worker.postMessage({ type: Message.drawn, cost });
  }

  end(result) {
    if (this.ended) return;
    const failedToLoad = result.failure !== undefined && result.failure.file !== undefined;
    this.finish(!failedToLoad);
    this.onEnd(this, result);
  }

  // Ends the run at once, wherever it is, as a signal ends a process.
  stop() {
    if (!this.ended) this.finish(true);
  }

  // The worker is terminated, so that nothing of the run goes on, and the
  // next run's is started if `prepare`.
  finish(prepare) {
    this.ended = true;
    this.worker.terminate();
    this.discipline.cancelRead();
    if (prepare) this.prepareNext();
  }
}
