// The terminal's line discipline, as a terminal in canonical mode keeps it:
// what is typed is echoed and gathered into a line, Backspace takes back one
// character, Ctrl-U the whole line, and Enter hands the line over. Lines
// that the program has not asked for yet wait in order; a read takes one.
//
// Ctrl-D on an empty line is the end of input; on a line with characters it
// hands them over without a line end. Ctrl-C is the page's, as the signal
// key of a terminal: it drops everything typed and calls onInterrupt, which
// shows it.
// Keys that send escape sequences (arrows, Home, End, Delete, function
// keys) and other control characters do nothing.
//
// A line keeps its first 4095 characters and its line end, as a terminal
// does; further characters are neither kept nor echoed. The program reads
// a line as one byte per character: ASCII as typed, any other character as
// 0x80, which is neither white space nor a digit, as its bytes would be in
// any encoding. So a line and its end fit one read of the program's
// console.
//
// The page's command line between runs is edited the same way, but its
// lines are handed over as text and it has no end of input.

// With its line end, a line fills one read of the program's console, whose
// buffer holds 4096 bytes (kInputCapacity, src/console/console.cc); the
// worker cuts what does not fit. tests/web/console_rules_test.py reads this
// to hold the two together.
export const kLongestLine = 4095;
// The Windows binding reads a console's characters by the same rule
// (kForeignCharacter, src/console/standard_console_windows.cc).
const kForeignByte = 0x80;
const kEndOfInput = null;

const kInterrupt = '\x03';
const kEndOfInputKey = '\x04';
const kEraseLine = '\x15';
const kBackspaceKeys = new Set(['\x7f', '\b']);
const kEscape = '\x1b';

// The length of the escape sequence at the start of `data`: CSI (ESC [ ...
// final byte), SS3 (ESC O x), or ESC with one character.
function escapeSequenceLength(data) {
  if (data.length < 2) return data.length;
  if (data[1] === '[') {
    let i = 2;
    while (i < data.length && !(data.charCodeAt(i) >= 0x40 && data.charCodeAt(i) <= 0x7e)) ++i;
    return Math.min(i + 1, data.length);
  }
  return data[1] === 'O' ? Math.min(3, data.length) : 2;
}

function lineBytes(characters, withEnd) {
  const bytes = new Uint8Array(characters.length + (withEnd ? 1 : 0));
  characters.forEach((c, i) => {
    const code = c.codePointAt(0);
    bytes[i] = code < 0x80 ? code : kForeignByte;
  });
  if (withEnd) bytes[characters.length] = 0x0a;
  return bytes;
}

export class LineDiscipline {
  // `output` is the TerminalOutput that echoes; `onInterrupt` is called on
  // Ctrl-C. A `commandLine` hands its lines over as strings.
  constructor(output, onInterrupt, { commandLine = false } = {}) {
    this.output = output;
    this.onInterrupt = onInterrupt;
    this.commandLine = commandLine;
    this.line = []; // the characters of the line being typed
    this.ready = []; // lines handed over and not yet read: Uint8Array, or kEndOfInput
    this.waitingRead = null; // the program's read that waits for a line
  }

  // Keys and pasted text, as the terminal sends them. A CR LF within one
  // piece of data (a paste) is one line end; a CR and an LF apart, as Enter
  // and then Ctrl-J, are two, as at a terminal.
  receive(data) {
    let afterReturn = false;
    for (let i = 0; i < data.length;) {
      const c = String.fromCodePoint(data.codePointAt(i));
      if (c === kEscape) {
        i += escapeSequenceLength(data.slice(i));
        continue;
      }
      i += c.length;
      const lfAfterCr = c === '\n' && afterReturn;
      afterReturn = c === '\r';
      if (!lfAfterCr) this.receiveCharacter(c);
    }
  }

  receiveCharacter(c) {
    if (c === '\r' || c === '\n') return this.endLine(true);
    if (c === kInterrupt) return this.interrupt();
    if (c === kEndOfInputKey) return this.endOfInputKey();
    if (kBackspaceKeys.has(c)) return this.erase(1);
    if (c === kEraseLine) return this.erase(this.line.length);
    // A tab is kept as a blank: the program takes both as white space, and
    // a blank takes the one cell that Backspace erases.
    if (c === '\t') c = ' ';
    if (c.codePointAt(0) < 0x20 || c === '\x7f') return undefined;
    if (this.line.length >= kLongestLine) return undefined;
    this.line.push(c);
    this.output.write(c);
    return undefined;
  }

  // The line is done with before it is handed over: the reader may type
  // the next line at once, as the page's command line does.
  endLine(withEnd) {
    const line = this.line;
    this.line = [];
    if (withEnd) this.output.write('\n');
    this.handOver(this.commandLine ? line.join('') : lineBytes(line, withEnd));
  }

  endOfInputKey() {
    if (this.commandLine) return;
    if (this.line.length === 0) this.handOver(kEndOfInput);
    else this.endLine(false);
  }

  erase(count) {
    const erased = Math.min(count, this.line.length);
    this.line.length -= erased;
    for (let i = 0; i < erased; ++i) this.output.writeFromScreen(eraseCharacterBeforeCursor);
  }

  interrupt() {
    this.dropTyped();
    this.onInterrupt();
  }

  // Forgets the line being typed and the lines not read: at the end of a
  // run, what is left over goes with it.
  dropTyped() {
    this.line = [];
    this.ready = [];
  }

  handOver(line) {
    if (this.waitingRead !== null) {
      const read = this.waitingRead;
      this.waitingRead = null;
      read(line);
    } else {
      this.ready.push(line);
    }
  }

  // Calls `answer` with the next line (a Uint8Array, or a string on a
  // command line) or null at the end of input, at once when one is ready.
  read(answer) {
    if (this.ready.length > 0) answer(this.ready.shift());
    else this.waitingRead = answer;
  }

  // Stops waiting for a line for a read that will not take it.
  cancelRead() {
    this.waitingRead = null;
  }
}

// The text that erases the character before the cursor: one cell, or both
// cells of a wide one (whose right cell the terminal keeps with width 0),
// also at the end of the line above when the typed line has wrapped. The
// cursor moves to where the character began, and the cells are erased
// (ECH), left as if never written.
function eraseCharacterBeforeCursor(terminal) {
  const buffer = terminal.buffer.active;
  let row = buffer.cursorY;
  let column = Math.min(buffer.cursorX, terminal.cols);
  let line = buffer.getLine(buffer.baseY + row);
  if (column === 0) {
    if (row === 0 || !line || !line.isWrapped) return '';
    row -= 1;
    line = buffer.getLine(buffer.baseY + row);
    column = terminal.cols;
    // A wide character that did not fit in the last cell left it empty.
    if (line.getCell(column - 1).getChars() === '' && line.getCell(column - 1).getWidth() === 1) {
      column -= 1;
    }
  }
  const wide = column >= 2 && line.getCell(column - 1).getWidth() === 0;
  const start = column - (wide ? 2 : 1);
  if (start < 0) return '';
  return `\x1b[${row + 1};${start + 1}H\x1b[${wide ? 2 : 1}X`;
}
