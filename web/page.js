// The page: a terminal, and zorkam running in it as a command runs in a
// shell. On load it runs `zorkam`. Between runs the terminal shows a
// command line, `$ ` and the last command, which Enter runs again and which
// can be edited: `zorkam` with any arguments runs; anything else is
// answered with what to do, and the command is offered again. The buttons
// run `zorkam` or `zorkam -s` (a run still going is stopped first, as by
// Ctrl-C), stop a run and end its input, for a keyboard without Ctrl. Each
// run shows below the last.

import { ProgramRuns } from './program_run.js';
import { Terminal } from './xterm.mjs';
import { FitAddon } from './addon-fit.mjs';
import { TerminalOutput } from './terminal_output.js';
import { LineAnnouncer } from './line_announcer.js';
import { LineDiscipline } from './line_discipline.js';
import { failureWords } from './load_failure.js';
import { fitToVisibleArea } from './page_layout.js';

// The first run's worker loads the program while the terminal opens.
const programs = new ProgramRuns();
programs.prepare();

document.documentElement.dataset.pageStarted = 'yes';

const kFont = '"Zorkam Gothic", monospace';
// An interrupted command's status in a shell: 128 + SIGINT.
const kInterruptedStatus = 130;

// The page's own lines in the terminal, Japanese then English, and the
// same words in the status line below it; the hint under the buttons.
const words = {
  running: (command) => [`${command} を実行中です。`, `Running ${command}.`],
  ended: (status) => [
    `zorkam は終了しました（終了状態 ${status}）。Enter でもう一度実行します。`,
    `zorkam ended with exit status ${status}. Enter runs it again.`,
  ],
  interrupted: () => [
    `zorkam を Ctrl-C で止めました（終了状態 ${kInterruptedStatus}）。Enter でもう一度実行します。`,
    `zorkam was stopped by Ctrl-C (exit status ${kInterruptedStatus}). Enter runs it again.`,
  ],
  notZorkam: () => [
    'ここで実行できるのは zorkam だけです。Enter で zorkam を実行し、数字は zorkam に尋ねられてから入力してください。',
    'Only zorkam runs here. Press Enter to run zorkam, and type the number when it asks for one.',
  ],
  // What Enter does, between runs and during one.
  enterRunsAgain: () => ['Enter で zorkam をもう一度実行します。', 'Enter runs zorkam again.'],
  enterAnswers: () => ['zorkam への答えを入力して Enter。', 'Type your answer to zorkam and press Enter.'],
  escapeLeaves: () => ['Esc キーで端末からボタンへ移ります。', 'Esc leaves the terminal for the buttons.'],
};

// The text area that takes the keys is named in the page's language.
Terminal.strings.promptLabel = '端末 (terminal)';
const terminal = new Terminal({
  convertEol: true, // the program's line ends start a new line, as a terminal's output does
  scrollback: 1000,
  screenReaderMode: false, // the page's own announcer speaks: see line_announcer.js
  fontFamily: kFont,
  fontSize: 16,
  cursorBlink: false,
  theme: { background: '#101010', foreground: '#ececec', cursor: '#ececec' },
});
const fit = new FitAddon();
terminal.loadAddon(fit);
const output = new TerminalOutput(terminal, new LineAnnouncer(document.getElementById('terminal')));
const discipline = new LineDiscipline(output, () => stopRun());
const commandLine = new LineDiscipline(output, () => newCommandLine('^C\n', ''), {
  commandLine: true,
});
const statusLine = document.getElementById('run-status');
const hint = document.getElementById('keys');
const buttons = {
  run: document.getElementById('run-plain'),
  runVerbose: document.getElementById('run-verbose'),
  stop: document.getElementById('stop'),
  endInput: document.getElementById('end-input'),
};

let current = null; // the ProgramRun going on, or null between runs
let lastCommand = 'zorkam';

function showIn(element, [japanese, english]) {
  element.replaceChildren(spanIn('ja', japanese), ' ', spanIn('en', english));
}

function spanIn(lang, text) {
  const span = document.createElement('span');
  span.lang = lang;
  span.textContent = text;
  return span;
}

function showHint(enterDoes) {
  const [japanese, english] = enterDoes();
  const [escapeJapanese, escapeEnglish] = words.escapeLeaves();
  showIn(hint, [japanese + escapeJapanese, `${english} ${escapeEnglish}`]);
}

// Starts a new line unless the cursor is at the start of one.
function newLineIfNeeded(term) {
  return term.buffer.active.cursorX === 0 ? '' : '\n';
}

function writePageLines(lines) {
  output.writeFromScreen(newLineIfNeeded);
  output.write(lines.map((line) => `[${line}]\n`).join(''));
  showIn(statusLine, lines);
}

// Shows `before`, then the prompt of the command line with `command` typed
// on it, and waits for its line.
function newCommandLine(before, command) {
  output.write(`${before}$ `);
  commandLine.dropTyped();
  commandLine.receive(command);
  commandLine.read(runCommand);
  showHint(words.enterRunsAgain);
}

// A line of the command line: zorkam and its arguments, split at blanks.
// An empty line offers the last command again; so does any other command,
// after the page's answer.
function runCommand(line) {
  const command = line.split(' ').filter((word) => word.length > 0);
  if (command.length === 0) return newCommandLine('', lastCommand);
  if (command[0] !== 'zorkam') {
    writePageLines(words.notZorkam());
    return newCommandLine('', lastCommand);
  }
  lastCommand = command.join(' ');
  return startRun(command.slice(1));
}

// Runs `zorkam ARGS` from a button: the command goes on the command line,
// as if typed there.
function runFromButton(args) {
  if (current !== null) discipline.interrupt();
  commandLine.receive(`\x15${['zorkam', ...args].join(' ')}\r`);
}

function startRun(args) {
  const command = ['zorkam', ...args].join(' ');
  showIn(statusLine, words.running(command));
  showHint(words.enterAnswers);
  current = programs.start({ args, output, discipline, onEnd: endRun });
}

function endRun(run, result) {
  if (current !== run) return;
  current = null;
  discipline.dropTyped();
  if (result.failure !== undefined) writePageLines(failureWords(result.failure, 'enter'));
  else writePageLines(words.ended(result.status));
  newCommandLine('', lastCommand);
}

// Ctrl-C, from the key or the button: the run stops at once, what it wrote
// and the terminal has not yet shown goes with it, and "^C" shows where it
// stopped.
function stopRun() {
  if (current === null) return;
  current.stop();
  current = null;
  output.dropQueued();
  output.write('^C');
  writePageLines(words.interrupted());
  newCommandLine('', lastCommand);
}

// Keys go to the run going on, or to the command line between runs.
function receive(data) {
  if (current !== null) discipline.receive(data);
  else commandLine.receive(data);
}

// Escape leaves the terminal for the buttons, since the terminal takes Tab;
// an input method's own Escape, which ends its composition, stays with it
// (some browsers send that key as code 229 after the composition ended).
function keyLeavesTerminal(event) {
  if (event.type !== 'keydown' || event.key !== 'Escape') return true;
  if (event.isComposing || event.keyCode === 229) return true;
  buttons.run.focus();
  return false;
}

function connectButtons() {
  const runAndType = (args) => () => {
    runFromButton(args);
    terminal.focus();
  };
  buttons.run.addEventListener('click', runAndType([]));
  buttons.runVerbose.addEventListener('click', runAndType(['-s']));
  buttons.stop.addEventListener('click', () => {
    if (current !== null) discipline.interrupt();
  });
  buttons.endInput.addEventListener('click', () => {
    if (current !== null) discipline.receive('\x04');
  });
}

async function openTerminal() {
  const container = document.getElementById('terminal');
  // The cells are measured when the terminal opens, and each character's
  // width when first drawn: the font must be there, its face of × too
  // (style.css), or × is measured in another font.
  await document.fonts.load(`16px ${kFont}`, ' ×').catch(() => undefined);
  terminal.open(container);
  const screen = container.querySelector('.xterm-screen');
  fitToVisibleArea({
    area: container,
    lastInView: document.getElementById('controls'),
    rowHeight: () => screen.getBoundingClientRect().height / terminal.rows,
  });
  fit.fit();
  output.start();
  new ResizeObserver(() => output.resizeWith(() => fit.fit())).observe(container);
  terminal.attachCustomKeyEventHandler(keyLeavesTerminal);
  terminal.focus();
}

// The page's test hook, for its tests and benchmarks (tests/web/, tools/bench/):
// the terminal, whose buffer holds the screen, and the output that draws on
// it (whenShown tells when all is drawn). Set before anything is drawn.
window.zorkamPage = Object.freeze({ terminal, output });

// What is typed from now on is kept, also while the terminal and the program
// load.
terminal.onData(receive);
connectButtons();
newCommandLine('', '');
runFromButton([]);
openTerminal();
