// What a screen reader says of the program's output: each line as it is
// drawn, and the line the program leaves open when it waits (its prompt),
// in a live region of the page's own that lasts as long as the page.
//
// The terminal's own screen-reader mode is off: in it xterm.js drops text
// that comes without key events (a phone keyboard's suggestion, dictation),
// hands its live region every character drawn, and makes that region anew
// each time the mode comes back, so that the text drawn right after would
// land in a region no screen reader watches yet.
//
// A run of one character, the verbose sweep's dots, is not read out: one
// dot a trial says nothing a listener can follow, and the line it leads to
// is. The page's own lines have the status line, which says them; what the
// visitor types, their screen reader echoes.

// The lines the region keeps for reading back; older ones go, unspoken.
const kLinesKept = 100;

export class LineAnnouncer {
  // Puts the live region in `container`, hidden from sight: the terminal
  // shows the same lines.
  constructor(container) {
    const region = document.createElement('div');
    region.setAttribute('role', 'log');
    region.setAttribute('aria-live', 'polite');
    region.className = 'line-announcer';
    // Styles set through the DOM, which the page's policy allows.
    Object.assign(region.style, {
      position: 'absolute',
      width: '1px',
      height: '1px',
      overflow: 'hidden',
      clipPath: 'inset(50%)',
      whiteSpace: 'nowrap',
    });
    container.append(region);
    this.region = region;
    this.line = ''; // the program's line being drawn, what was not said of it
  }

  // The program's text, as it is drawn.
  take(text) {
    const lines = text.replaceAll('\t', ' ').split('\n');
    const last = lines.pop();
    for (const line of lines) {
      this.say(this.line + line);
      this.line = '';
    }
    this.line += last;
  }

  // Everything drawn so far is on the screen: the open line is said.
  flush() {
    this.say(this.line);
    this.line = '';
  }

  say(line) {
    if (line.trim().length === 0) return;
    const entry = document.createElement('div');
    entry.textContent = line;
    this.region.append(entry);
    while (this.region.childElementCount > kLinesKept) this.region.firstElementChild.remove();
  }
}
