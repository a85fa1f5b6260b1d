// Everything the terminal shows goes through one TerminalOutput, in the
// order it was asked for: the program's output, the echo of what is typed,
// the page's own lines.
//
// The terminal parses what it is given in slices of its own; the output
// hands it the next batch only once the last one is parsed. So a step that
// depends on the screen (erasing the character before the cursor, starting
// a new line) sees everything before it, and a change of the terminal's
// size happens between batches, never inside one.
//
// A change of width reflows every line, the cursor's too, whole, and the
// cursor is put back after the text it followed (reflow.js).
//
// A run of one character, such as the verbose sweep's dots, can be far
// longer than the terminal keeps: it keeps `scrollback` lines above its
// `rows`, and a run that fills all of them leaves a screen that depends only
// on its length modulo the width. Such a run is drawn shortened to that
// many lines and its remainder, so that the screen and scrollback are the
// ones the whole run leaves, with the count kept exact as a BigInt.
//
// The program's text goes to the line announcer as it is drawn, and what
// is left of a line when everything is drawn.

import { reflow } from './reflow.js';

const decoder = new TextDecoder();
// The most characters handed to the terminal at once.
const kBatchSize = 1 << 18;

// How many of `count` copies of one character to draw, in a terminal
// `columns` wide that keeps `keptLines` lines (scrollback and screen). What
// is drawn fills more lines than are kept, so that it pushes out every line
// kept before it (and a view scrolled back, which is never further back
// than those lines, goes to the top as under the whole run), and has the
// length of the whole run modulo the width, so that it ends where the whole
// run ends. `count` is a BigInt; so is the answer.
function drawnRunLength(count, columns, keptLines) {
  const width = BigInt(columns);
  const enough = (BigInt(keptLines) + 1n) * width;
  if (count <= enough) return count;
  return enough + ((count - enough) % width);
}

// True when the bytes are one printable ASCII character repeated, such as a
// piece of a run of dots that the program wrote as text.
function isRunOfOne(bytes) {
  const first = bytes[0];
  if (bytes.length === 0 || first < 0x21 || first > 0x7e) return false;
  for (let i = 1; i < bytes.length; ++i) if (bytes[i] !== first) return false;
  return true;
}

export class TerminalOutput {
  // `announcer` is a LineAnnouncer (line_announcer.js), or null.
  constructor(terminal, announcer = null) {
    this.terminal = terminal;
    this.announcer = announcer;
    // A program's output is not drawn again after a change of width, as a
    // shell draws its command line: the line the cursor is on is reflowed
    // like the others, not cut.
    terminal.options.reflowCursorLine = true;
    // What is still to hand over: {text, fromProgram} | {byte, count} | {step}.
    this.queue = [];
    this.busy = false; // a batch is with the terminal
    this.resize = null; // a change of size waiting for the next batch
    this.idleWaiters = [];
    this.held = true; // until the terminal is open at its size: see start
  }

  // Hands the terminal what was asked for, from now on. Until then it is
  // held, so that no run is drawn for a width the terminal does not keep.
  start() {
    this.held = false;
    this.pump();
  }

  // Text to show: a string, or the program's bytes in UTF-8. `shown`, if
  // given, is called once the text is on the screen (or dropped).
  write(data, shown) {
    const fromProgram = typeof data !== 'string';
    if (fromProgram) {
      if (isRunOfOne(data)) return this.writeRun(data[0], BigInt(data.length), shown);
      data = decoder.decode(data, { stream: true });
    }
    const last = this.queue[this.queue.length - 1];
    if (last && last.fromProgram === fromProgram && last.text.length < kBatchSize) last.text += data;
    else this.queue.push({ text: data, fromProgram, shown: [] });
    this.noteShown(shown);
  }

  // `count` (a BigInt) copies of the character with code `byte`; `shown` as
  // for write.
  writeRun(byte, count, shown) {
    const last = this.queue[this.queue.length - 1];
    if (last && last.byte === byte) last.count += count;
    else this.queue.push({ byte, count, shown: [] });
    this.noteShown(shown);
  }

  noteShown(shown) {
    if (shown) this.queue[this.queue.length - 1].shown.push(shown);
    this.pump();
  }

  // Text that `step(terminal)` makes from the screen as it is once
  // everything before it is shown.
  writeFromScreen(step) {
    this.queue.push({ step, shown: [] });
    this.pump();
  }

  // Changes the terminal's size with `apply()` between batches.
  resizeWith(apply) {
    this.resize = apply;
    this.pump();
  }

  // Forgets what is not yet with the terminal, as a terminal flushes its
  // output when Ctrl-C stops a program.
  dropQueued() {
    for (const item of this.queue.splice(0)) item.shown.forEach((shown) => shown());
  }

  // Resolves once everything asked for so far is on the screen.
  whenShown() {
    if (!this.busy && this.queue.length === 0) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  pump() {
    if (this.busy || this.held) return;
    if (this.resize !== null) {
      const apply = this.resize;
      this.resize = null;
      const putBack = reflow(this.terminal, apply);
      if (putBack.length > 0) {
        // Drawn on its own, so that a step sees the cursor where it belongs.
        this.busy = true;
        this.terminal.write(putBack, () => {
          this.busy = false;
          this.pump();
        });
        return undefined;
      }
    }
    const shown = [];
    const batch = this.nextBatch(shown);
    if (batch.length === 0) {
      shown.forEach((call) => call());
      if (this.queue.length > 0) return this.pump();
      if (this.announcer !== null) this.announcer.flush();
      for (const resolve of this.idleWaiters.splice(0)) resolve();
      return undefined;
    }
    this.busy = true;
    this.terminal.write(batch, () => {
      this.busy = false;
      shown.forEach((call) => call());
      this.pump();
    });
    return undefined;
  }

  // What the queue holds up to the first step that must see the screen as
  // it is, a step itself when it comes first; the calls of what it takes
  // are added to `shown`.
  nextBatch(shown) {
    let batch = '';
    while (this.queue.length > 0 && batch.length < kBatchSize) {
      const item = this.queue[0];
      if (item.step !== undefined && batch.length > 0) break;
      this.queue.shift();
      shown.push(...item.shown);
      if (item.step !== undefined) {
        batch = item.step(this.terminal);
        if (batch.length > 0) break;
      } else if (item.text !== undefined) {
        batch += item.text;
        if (item.fromProgram && this.announcer !== null) this.announcer.take(item.text);
      } else {
        batch += this.drawnRun(item);
      }
    }
    return batch;
  }

  drawnRun(run) {
    const terminal = this.terminal;
    const keptLines = terminal.options.scrollback + terminal.rows;
    const length = drawnRunLength(run.count, terminal.cols, keptLines);
    return String.fromCharCode(run.byte).repeat(Number(length));
  }
}
