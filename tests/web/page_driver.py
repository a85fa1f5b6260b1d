"""What the page's tests share: the site served from a local server under a
folder with a blank in its name, that records every request; a headless
browser of the engine that ZORKAM_ENGINE names (chromium, the default,
webkit or firefox: tools/web/browsers.py); and the page's terminal read from
its buffer. Every case is written once, for the three engines; a check that
only Chromium's DevTools can make is skipped in the others, with the reason.

The site's folder is given by ZORKAM_SITE; the tests run with Debian's own
/usr/bin/python3, for which python3-selenium is installed.
"""

import atexit
import difflib
import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools", "web"))

import browsers  # noqa: E402
from browsers import (  # noqa: E402
    HOOK, PATIENCE, SiteServer, plain_name, start_browser, wait_until)

SITE = os.environ.get("ZORKAM_SITE", "")
ENGINE = os.environ.get("ZORKAM_ENGINE", "chromium")
PREFIX = browsers.PREFIX
ALWAYS = browsers.ALWAYS
HASHED_NAME = browsers.HASHED_NAME
# Where a test writes its own files (Chromium's network log, the copies of
# the table's long inputs): the folder in the build that ZORKAM_SCRATCH
# names, emptied of what an earlier run, killed, left there, and removed
# at exit; run by hand without it, a new folder in the temporary folder.
SCRATCH = os.environ.get("ZORKAM_SCRATCH", "")
if SCRATCH:
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(SCRATCH)
else:
    SCRATCH = tempfile.mkdtemp()
atexit.register(shutil.rmtree, SCRATCH, True)


def site_name(plain):
    """The name in SITE of the file that the sources call `plain`."""
    names = [name for name in os.listdir(SITE) if plain_name(name) == plain]
    if len(names) != 1:
        raise AssertionError("the site has %d files for %s" % (len(names), plain))
    return names[0]


def chromium_only(what):
    """Skips a test or a class outside Chromium: `what` is what only its
    DevTools can do."""
    return unittest.skipUnless(ENGINE == "chromium", "DevTools only, which Chromium alone has: "
                               + what)


# The terminal's lines as text, a wrapped line joined to the one it
# continues; cells never written are blanks, trailing blanks dropped. None
# before the page has made its terminal: WebKit's driver may hand over a page
# before its modules have run.
SCREEN_LINES = HOOK + """
if (!zorkamPage().terminal) return [];
const buffer = zorkamPage().terminal.buffer.active;
const lines = [];
for (let i = 0; i < buffer.length; ++i) {
  const line = buffer.getLine(i);
  const text = line.translateToString(true);
  if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
  else lines.push(text);
}
while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
return lines;
"""

# Every cell of the kept lines up to the cursor's, as chars/width, apart by
# U+001F, after the line's wrapped flag (+ or |), and the cursor's column:
# what two screens must share to be the same.
CELLS_OF = HOOK + """
function cellsOf(terminal) {
  const buffer = terminal.buffer.active;
  const last = buffer.baseY + buffer.cursorY;
  const rows = [];
  for (let i = 0; i <= last; ++i) {
    const line = buffer.getLine(i);
    const cells = [];
    for (let x = 0; x < terminal.cols; ++x) {
      const cell = line.getCell(x);
      cells.push(cell.getChars() + '/' + cell.getWidth());
    }
    rows.push((line.isWrapped ? '+' : '|') + cells.join('\x1f'));
  }
  return {rows, column: buffer.cursorX};
}
"""

# Writes the text into a terminal of the page's size that no program
# touched, and returns the cells of both, the page's own cut to as many
# rows as the other holds.
REFERENCE_SCREEN = CELLS_OF + """
const [text, done] = arguments;
const page = zorkamPage().terminal;
const reference = new page.constructor({
  cols: page.cols, rows: page.rows, scrollback: page.options.scrollback, convertEol: true,
});
zorkamPage().output.whenShown().then(() => {
  reference.write(text, () => {
    const shown = cellsOf(page);
    const expected = cellsOf(reference);
    shown.rows = shown.rows.slice(Math.max(0, shown.rows.length - expected.rows.length));
    reference.dispose();
    done({shown, expected});
  });
});
"""


# The lines of the run started since the marker, from its command line to
# the cursor's: the first line from the marker's on, above the cursor's, that
# starts with the command; none before that.
NEW_RUN_LINES = HOOK + """
const buffer = zorkamPage().terminal.buffer.active, marker = window.zorkamTestStart;
const cursor = buffer.baseY + buffer.cursorY;
const text = (i) => buffer.getLine(i).translateToString(true);
for (let i = Math.max(0, marker.line); i < cursor; ++i) {
  if (!text(i).startsWith('$ zorkam')) continue;
  const lines = [];
  for (let j = i; j <= cursor; ++j) lines.push(text(j));
  return lines;
}
return [];
"""


# Kept from the page's first script on (the server's preload): what its
# policy blocked and what the page threw.
WATCH_THE_PAGE = """
window.pageFaults = [];
document.addEventListener('securitypolicyviolation',
    (e) => window.pageFaults.push('blocked: ' + e.effectiveDirective + ' ' + e.blockedURI));
window.addEventListener('error', (e) => window.pageFaults.push('error: ' + e.message));
window.addEventListener('unhandledrejection',
    (e) => window.pageFaults.push('unhandled rejection: ' + e.reason));
"""


def rows_as_text(rows):
    """Rows of CELLS_OF as their characters, for a failure's message."""
    return [row[0] + "".join(cell.rsplit("/", 1)[0] or "·" for cell in row[1:].split("\x1f"))
            .rstrip("·") for row in rows]


class PageTest(unittest.TestCase):
    """A browser and a server for the tests of one class; a fresh page for
    each test."""

    window = (1000, 800)
    browser_arguments = ()
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        if not SITE:
            raise unittest.SkipTest("ZORKAM_SITE names no site")
        cls.server = SiteServer(SITE)
        cls.browser = start_browser(ENGINE, cls.server.port, *cls.window,
                                    extra=cls.browser_arguments)
        cls.browser.set_script_timeout(PATIENCE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.close()

    def setUp(self):
        self.open_page()

    def open_page(self):
        self.browser.get(self.server.url())
        self.await_text(text("prompt"))

    def dialogue_for_twelve(self):
        """12 and the line after the closing text, at the run's prompt."""
        self.type_line("12")
        self.await_text(CLOSING_LINE)
        self.type(Keys.ENTER)
        self.assertIn("exit status 0", self.await_end())

    def zoom(self, width, height, scale):
        """A desktop window zoomed in: a viewport of width x height CSS
        pixels, each `scale` device pixels, until the test ends. Chromium's
        DevTools and Firefox's BiDi set both; WebKit's driver sizes only
        its window, whose viewport keeps one device pixel a CSS pixel."""
        if ENGINE == "chromium":
            self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
            self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
            return
        self.addCleanup(self.browser.set_window_size, *self.window)
        if ENGINE == "firefox":
            return self.browser.set_viewport(width, height, scale)
        # The window less its browser's own parts is the viewport; the page
        # sees both sizes at once, whether or not a resize is still to
        # come (a window takes its size a while after the driver's answer).
        parts = self.browser.execute_script(
            "return [outerWidth - innerWidth, outerHeight - innerHeight];")
        self.browser.set_window_size(width + parts[0], height + parts[1])
        wait_until(lambda: self.browser.execute_script("return [innerWidth, innerHeight];")
                   == [width, height], "a viewport of %dx%d" % (width, height))

    def preload(self, script):
        """Runs `script` before the page's own scripts in every page that
        this test opens from now on."""
        self.server.preload = script
        self.addCleanup(setattr, self.server, "preload", "")

    def page_faults(self):
        """What WATCH_THE_PAGE, preloaded, saw."""
        return self.browser.execute_script("return window.pageFaults;")

    # --- the screen ---

    def screen(self):
        return self.browser.execute_script(SCREEN_LINES)

    def screen_text(self):
        return "\n".join(self.screen())

    def await_text(self, wanted, patience=PATIENCE):
        """Waits until the last run shows `wanted`: the runs before it may
        show it too."""
        return wait_until(lambda: wanted in "\n".join(self.run_lines()),
                          "%r on the screen" % wanted, patience)

    def await_shown(self):
        """Everything written so far is on the screen."""
        self.browser.execute_async_script(
            HOOK + "zorkamPage().output.whenShown().then(arguments[0]);")

    def runs(self):
        """The screen's runs, each from its command line on; between runs
        the command line of the next one stands alone, and is left out. A
        run whose command line the terminal no longer keeps starts at the
        top."""
        lines = self.screen()
        starts = [i for i, line in enumerate(lines) if line.startswith("$ zorkam")]
        if not starts or starts[0] > 0:
            starts.insert(0, 0)
        blocks = [lines[a:b] for a, b in zip(starts, starts[1:] + [len(lines)])]
        return [block for block in blocks if len(block) > 1]

    def run_lines(self):
        """The lines of the last run, from its command line on."""
        runs = self.runs()
        return runs[-1] if runs else []

    def assert_screen_shows(self, expected_text):
        """The screen, cell by cell, is what a terminal of the same size
        shows for `expected_text` written from the start of a line."""
        result = self.browser.execute_async_script(REFERENCE_SCREEN, expected_text)
        expected, shown = result["expected"], result["shown"]
        if expected["rows"] != shown["rows"]:
            self.fail("the screen is not the expected one:\n" + "\n".join(difflib.unified_diff(
                rows_as_text(expected["rows"]), rows_as_text(shown["rows"]), "expected", "shown",
                lineterm="")))
        self.assertEqual(expected["column"], shown["column"], "the cursor's column")

    def assert_run_shows(self, number, echo_at_prompt, args="", verbose=False, echo_first=""):
        """The last run shows the dialogue for `number` in the sweep that
        `verbose` chooses, with the echo of what was typed, and its end:
        see screen_of_run. Its elapsed time is the one the run shows."""
        dialogue = with_elapsed_as_shown(expected_dialogue(number, verbose), self.run_lines())
        self.assert_screen_shows(screen_of_run(dialogue, echo_at_prompt, args, echo_first))

    # --- the keyboard ---

    def await_keyboard(self):
        """The terminal takes the keys: its text area has the focus. A
        page that WebKit's driver hands over may not have made it yet."""
        wait_until(lambda: self.browser.execute_script(
            "return document.activeElement.classList.contains('xterm-helper-textarea');"),
            "the terminal's focus")

    def keys(self):
        """A chain of key presses, with Selenium's ActionChains methods."""
        return self.browser.key_chain()

    def type(self, keys):
        self.keys().send_keys(keys).perform()

    def type_line(self, line):
        self.type(line + Keys.ENTER)

    def control(self, letter):
        self.keys().key_down(Keys.CONTROL).send_keys(letter).key_up(Keys.CONTROL).perform()

    def paste(self, data):
        """A paste into the terminal, as the browser hands it over. Firefox
        takes the text of a paste event made by a script from dataType and
        data (its own members), the other engines from clipboardData."""
        self.browser.execute_script(
            """
            const data = new DataTransfer();
            data.setData('text/plain', arguments[0]);
            document.activeElement.dispatchEvent(new ClipboardEvent('paste', {
                clipboardData: data, dataType: 'text/plain', data: arguments[0],
                bubbles: true, cancelable: true}));
            """, data)

    def send_data(self, data):
        """`data` as the terminal's own input hands it to the page, line
        ends untouched: xterm.js turns those of a paste into CR."""
        self.browser.execute_script(HOOK + "zorkamPage().terminal.input(arguments[0]);", data)

    def insert_text(self, data):
        """Text put in without key events, as a phone keyboard's suggestion
        or dictation puts it: an `input` event of type insertText. Chromium's
        DevTools insert it as its input methods do; the other engines'
        drivers have no such call, and the focused element takes it from
        the editing command that does the same."""
        if ENGINE == "chromium":
            self.browser.execute_cdp_cmd("Input.insertText", {"text": data})
        else:
            self.browser.execute_script(
                "document.execCommand('insertText', false, arguments[0]);", data)

    def click(self, button_id):
        self.browser.find_element(By.ID, button_id).click()

    # --- runs ---

    def run_ended(self, lines=None):
        """The last run (or the run of `lines`) has ended."""
        return any(line.startswith("[zorkam ended") or line.startswith("[zorkam was stopped")
                   for line in (self.run_lines() if lines is None else lines))

    def await_end(self, patience=PATIENCE):
        wait_until(self.run_ended, "the end of the run", patience)
        return [line for line in self.run_lines() if line.startswith("[zorkam ")][-1]

    def assert_still_waits(self, seconds=1.0):
        time.sleep(seconds)
        self.assertFalse(self.run_ended(), "the run ended without one more line")

    def start(self, args=""):
        """A new run of `zorkam ARGS`, its prompt shown: from its button for
        "" and "-s", else typed on the command line."""
        # The new run's command line is at the cursor's line or below it,
        # however much of the terminal's scrollback a long run before it
        # filled.
        self.browser.execute_script(
            HOOK + "window.zorkamTestStart = zorkamPage().terminal.registerMarker(0);")
        if args in ("", "-s"):
            self.click("run-verbose" if args == "-s" else "run-plain")
        else:
            self.control("u")
            self.type_line("zorkam " + args)
        wait_until(lambda: text("prompt") in "\n".join(self.browser.execute_script(NEW_RUN_LINES)),
                   "the new run's prompt")


def expected_shell(command):
    """The output of a shell line run with tests/support/expected_texts.sh sourced."""
    script = '. "%s/tests/support/expected_texts.sh"; %s' % (SOURCE, command)
    return subprocess.run(["bash", "-c", script], check=True, capture_output=True).stdout.decode()


@functools.lru_cache(maxsize=None)
def text(name, *values):
    """The expected text NAME of tests/expected_texts.txt, filled in."""
    return expected_shell("text %s %s" % (name, " ".join(str(v) for v in values)))


@functools.lru_cache(maxsize=None)
def expected_dialogue(number, verbose=False):
    """The program's whole dialogue for NUMBER, in UTF-8, elapsed time 0."""
    return expected_shell("expected_dialogue %d %s" % (number, "verbose" if verbose else ""))


# The closing text's last line: once it shows, the run waits for one more line.
CLOSING_LINE = text("closing_text").splitlines()[-1]


def with_elapsed_as_shown(dialogue, lines):
    """`dialogue`, of the expected texts, whose elapsed time is 0, with the
    one that `lines` show last instead: a loaded machine may show 1."""
    before, after = text("elapsed_line", 0).rstrip("\n").split("0")
    shown = re.findall(re.escape(before) + r"(\d+)" + re.escape(after), "\n".join(lines))
    if not shown:
        return dialogue
    return dialogue.replace(text("elapsed_line", 0), text("elapsed_line", int(shown[-1])))


def end_lines(status):
    """The page's lines after a run that ended with `status`."""
    return ("[zorkam は終了しました（終了状態 %d）。Enter でもう一度実行します。]\n"
            "[zorkam ended with exit status %d. Enter runs it again.]\n" % (status, status))


def screen_of_run(dialogue, echo_at_prompt, args="", echo_first=""):
    """What a run shows for `dialogue` (the program's output) with
    `echo_at_prompt` echoed behind its prompt (`echo_first` before its
    first text) and a line that ends the wait or the end of the run after
    its last text: its command line, the dialogue, the page's end and the
    command line that follows."""
    prompt = text("prompt")
    head, tail = dialogue.split(prompt, 1)
    command = "$ zorkam" + (" " + args if args else "")
    # After the end, the command line offers the same command again.
    return (command + "\n" + echo_first + head + prompt + echo_at_prompt + tail + "\n" +
            end_lines(0) + command)
