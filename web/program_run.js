// One run of the program in a worker of its own (program_worker.js): its
// output goes to the terminal, its reads take lines from the line
// discipline, and it ends by itself, when stopped, or when the worker
// fails.
//
// The worker of the next run is started ahead, when the page loads and
// after each run, so that it has loaded the program by the time the run
// begins. What it says meanwhile (only a failure to load) waits for its run.

function startWorker() {
  const worker = new Worker('program_worker.js');
  const said = [];
  worker.onmessage = (event) => said.push(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    said.push({ type: 'failed', reason: event.message || 'the worker failed' });
  };
  return { worker, said };
}

let next = startWorker();

function takeWorker() {
  const taken = next || startWorker();
  next = null;
  return taken;
}

export class ProgramRun {
  // `onEnd({status})` or `onEnd({failure})` is called once, when the run
  // ends by itself; a run that is stopped calls nothing.
  constructor({ args, output, discipline, onEnd }) {
    this.output = output;
    this.discipline = discipline;
    this.onEnd = onEnd;
    this.ended = false;
    const { worker, said } = takeWorker();
    this.worker = worker;
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.receive({ type: 'failed', reason: event.message || 'the worker failed' });
    };
    said.forEach((message) => this.receive(message));
    this.worker.postMessage({ type: 'start', args });
  }

  receive(message) {
    if (this.ended) return;
    switch (message.type) {
      case 'write':
        this.output.write(message.bytes, () => this.drawn(message.cost));
        break;
      case 'run':
        this.output.writeRun(message.byte, message.count, () => this.drawn(message.cost));
        break;
      case 'read':
        this.discipline.read((bytes) => {
          if (!this.ended) this.worker.postMessage({ type: 'input', bytes });
        });
        break;
      case 'exit':
        this.end({ status: message.status });
        break;
      case 'failed':
        this.end({ failure: message.reason });
        break;
      default:
        break;
    }
  }

  // Tells the worker that output it sent is on the screen, so that it may
  // send more.
  drawn(cost) {
    if (!this.ended) this.worker.postMessage({ type: 'drawn', cost });
  }

  end(result) {
    if (this.ended) return;
    this.stop();
    this.onEnd(result);
  }

  // Ends the run at once, wherever it is, as a signal ends a process.
  stop() {
    if (this.ended) return;
    this.ended = true;
    this.worker.terminate();
    this.discipline.cancelRead();
    if (next === null) next = startWorker();
  }
}
