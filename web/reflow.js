// A change of the terminal's width, its lines reflowed whole. xterm.js
// reflows the lines to the new width, with two faults that would lose or
// mix up the text a run has drawn, each avoided here:
// - It leaves the cursor in its column, which is no longer after the text
//   it followed: the next character would land apart from its line, or on
//   top of it. The cursor is put back.
// - When the reflowed lines no longer fit the scrollback, it pushes some
//   out and mixes up others (rows of one line end up in another). The
//   reflow gets room for every row the lines can take, and the lines beyond
//   the scrollback go after it, from the top, as they would have.
// (The line the cursor is on is reflowed too: see TerminalOutput.)
//
// What the page draws only ever goes forward: nothing is drawn after the
// cursor, which sits after the last character drawn, on the same line (a
// few cells further after a tab) or some line ends below it. That place is
// taken before the change, counted from that character, and the cursor is
// put there again after it.

// The narrowest a terminal of xterm.js gets.
const kFewestColumns = 2;

// True when the cell holds something drawn: a blank the program wrote
// does, a cell that a tab passed over does not.
function isDrawn(cell) {
  return cell.getChars() !== '';
}

// The last cell drawn at or before row `y`, before column `end`: {row,
// column, end}, where `end` is the column after it (two after a wide
// character), or null.
function lastDrawn(terminal, y, end) {
  const buffer = terminal.buffer.active;
  for (let row = y; row >= 0; --row) {
    const line = buffer.getLine(row);
    for (let x = Math.min(row === y ? end : terminal.cols, terminal.cols) - 1; x >= 0; --x) {
      const cell = line.getCell(x);
      if (isDrawn(cell)) return { row, column: x, end: x + cell.getWidth() };
    }
  }
  return null;
}

// The escape sequence that moves the cursor to `column` of the buffer's
// `row`, which must be on the screen.
function moveTo(terminal, row, column) {
  return `\x1b[${row - terminal.buffer.active.baseY + 1};${column + 1}H`;
}

class CursorPlace {
  // Takes the cursor's place in `terminal` as it is now.
  constructor(terminal) {
    const buffer = terminal.buffer.active;
    const row = buffer.baseY + buffer.cursorY;
    const column = buffer.cursorX; // the width itself when the next character wraps
    this.terminal = terminal;
    this.last = lastDrawn(terminal, buffer.length - 1, terminal.cols);
    const before = lastDrawn(terminal, row, column);
    // Anything drawn after the cursor, or nothing drawn at all: left to
    // the terminal.
    if (before === null || this.last.row !== before.row || this.last.column !== before.column) {
      this.last = null;
      return;
    }
    // The line ends between that character and the cursor, and the cells
    // from the start of the cursor's line, or from the character when
    // there is none.
    this.lineEnds = 0;
    let start = row;
    while (start > before.row) {
      if (!buffer.getLine(start).isWrapped) ++this.lineEnds;
      --start;
    }
    if (this.lineEnds === 0) {
      this.cells = (row - before.row) * terminal.cols + column - before.end;
    } else {
      let lineStart = row;
      while (buffer.getLine(lineStart).isWrapped) --lineStart;
      this.cells = (row - lineStart) * terminal.cols + column;
    }
  }

  // The text that puts the cursor back in its place, once the terminal has
  // its new size: '' when it is in place. A change of rows alone moves
  // nothing but the cursor at the end of a full row, which xterm.js moves
  // onto its last cell.
  textToPutBack() {
    const terminal = this.terminal;
    if (this.last === null) return '';
    const buffer = terminal.buffer.active;
    const last = lastDrawn(terminal, buffer.length - 1, terminal.cols);
    if (last === null || last.row < buffer.baseY) return '';
    const line = buffer.getLine(last.row);
    if (this.lineEnds === 0 && last.end + this.cells < terminal.cols) {
      const column = last.end + this.cells;
      const there = buffer.baseY + buffer.cursorY === last.row && buffer.cursorX === column;
      return there ? '' : moveTo(terminal, last.row, column);
    }
    // Right after the character: where a character at the end of a row
    // leaves the cursor, drawn again, so that the next one starts the next
    // row.
    let text = last.end < terminal.cols
      ? moveTo(terminal, last.row, last.end)
      : moveTo(terminal, last.row, last.column) + line.getCell(last.column).getChars();
    if (this.lineEnds > 0) {
      text += '\n'.repeat(this.lineEnds);
      if (this.cells > 0) text += `\x1b[${this.cells}C`;
    }
    return text;
  }
}

// Changes the terminal's size with `resize()`, and returns the text that
// puts its cursor back.
export function reflow(terminal, resize) {
  const cursor = new CursorPlace(terminal);
  const scrollback = terminal.options.scrollback;
  const rowsAtMost = Math.ceil((terminal.buffer.active.length * terminal.cols) / kFewestColumns);
  terminal.options.scrollback = scrollback + rowsAtMost;
  try {
    resize();
  } finally {
    terminal.options.scrollback = scrollback;
  }
  return cursor.textToPutBack();
}
