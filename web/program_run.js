// One run of the program in a worker of its own (program_worker.js): its
// output goes to the terminal, its reads take lines from the line
// discipline, and it ends by itself, when stopped, or when the worker
// fails.

export class ProgramRun {
  // `onEnd({status})` or `onEnd({failure})` is called once, when the run
  // ends by itself; a run that is stopped calls nothing.
  constructor({ args, output, discipline, onEnd }) {
    this.output = output;
    this.discipline = discipline;
    this.onEnd = onEnd;
    this.ended = false;
    this.worker = new Worker('program_worker.js');
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.end({ failure: event.message || 'the worker failed' });
    };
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
    this.ended = true;
    this.worker.terminate();
    this.discipline.cancelRead();
  }
}
