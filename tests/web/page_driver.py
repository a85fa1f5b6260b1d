"""What the page's tests share: the site served from a local server under a
folder with a blank in its name, that records every request; headless
Chromium driven by Selenium; and the page's terminal read from its buffer.

The site's folder is given by ZORKAM_SITE; the tests run with Debian's own
/usr/bin/python3, for which python3-selenium is installed.
"""

import difflib
import functools
import http.server
import os
import re
import subprocess
import threading
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SITE = os.environ.get("ZORKAM_SITE", "")
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The site's folder on the server: the page must work under any sub-path.
PREFIX = "/zorkam site/"
# The browser engine the tests drive.
ENGINE = os.environ.get("ZORKAM_ENGINE", "chromium")
# Long enough for a loaded machine; a wait ends as soon as its condition holds.
PATIENCE = float(os.environ.get("ZORKAM_TEST_PATIENCE", "30"))


# A file of the site named by its content, NAME.HASH.EXT
# (tools/web/name_by_content.py).
HASHED_NAME = re.compile(r"^(?P<stem>.+)\.(?P<hash>[0-9a-f]{16})\.(?P<extension>[^./]+)$")


def plain_name(name):
    """The site's file `name` as the page's sources name it, without the
    hash of its content."""
    match = HASHED_NAME.match(name)
    return "%s.%s" % (match["stem"], match["extension"]) if match else name


def site_name(plain):
    """The name in SITE of the file that the sources call `plain`."""
    names = [name for name in os.listdir(SITE) if plain_name(name) == plain]
    if len(names) != 1:
        raise AssertionError("the site has %d files for %s" % (len(names), plain))
    return names[0]


# As many requests as a test makes, and more.
ALWAYS = 1 << 30


class SiteServer:
    """Serves SITE under PREFIX on 127.0.0.1 and acts as the browser's proxy
    for every other host, answering those with 403. Every request is kept,
    as (method, URL), so that a test can tell whether the page asked for
    anything outside its folder. A test may hold back, refuse or mistype a
    file, named as the sources name it (plain_name)."""

    def __init__(self, site):
        self.requests = []
        self.held = {}  # file name: an Event that lets its answer go
        self.refused = {}  # file name: how many more requests are answered with 404
        self.types = {}  # file name: the type it is sent with instead of its own
        self.headers = {}  # header: value, sent with every file
        lock = threading.Lock()
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=site, **kwargs)

            def log_message(self, *args):
                pass

            def end_headers(self):
                # Every page load fetches every file, as a first visit does.
                self.send_header("Cache-Control", "no-store")
                for header, value in server.headers.items():
                    self.send_header(header, value)
                super().end_headers()

            def note(self):
                with lock:
                    server.requests.append((self.command, self.path))

            def do_CONNECT(self):
                self.note()
                self.send_error(403)

            def do_GET(self):
                self.note()
                path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
                if not (self.path.startswith("/") and path.startswith(PREFIX)):
                    return self.send_error(404 if self.path.startswith("/") else 403)
                name = path[len(PREFIX):]
                plain = plain_name(name)
                with lock:
                    refuse = server.refused.get(plain, 0) > 0
                    if refuse:
                        server.refused[plain] -= 1
                if refuse:
                    return self.send_error(404)
                if plain in server.held:
                    server.held[plain].wait(PATIENCE)
                self.path = "/" + urllib.parse.quote(name)
                return super().do_GET()

            def guess_type(self, path):
                return server.types.get(plain_name(os.path.basename(path)), super().guess_type(path))

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass  # a browser that goes away mid-answer

        self.httpd = Server(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def hold(self, name):
        """Holds back the answers for the site's file `name` until the
        returned Event is set."""
        self.held[name] = threading.Event()
        return self.held[name]

    def refuse(self, name, times=ALWAYS):
        """Answers the next `times` requests for `name` with 404."""
        self.refused[name] = times

    def serve_as_built(self):
        """Ends what refuse, types and headers changed: every file is
        served, with its type."""
        self.refused.clear()
        self.types.clear()
        self.headers.clear()

    def url(self, path="index.html"):
        return "http://127.0.0.1:%d%s%s" % (self.port, urllib.parse.quote(PREFIX), path)

    def outside_requests_to_itself(self):
        """The requests this server had as a web server (not as a proxy)
        for anything but a file in the site's folder."""
        inside = urllib.parse.quote(PREFIX)
        return [r for r in self.requests if r[1].startswith("/") and not r[1].startswith(inside)]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def start_browser(proxy_port, width=1000, height=800, extra=()):
    options = webdriver.ChromeOptions()
    for argument in (
        "--headless=new",
        "--no-sandbox",
        "--disable-dev-shm-usage",
        "--window-size=%d,%d" % (width, height),
        # Every host but the loopback goes to the recording proxy.
        "--proxy-server=http://127.0.0.1:%d" % proxy_port,
        # Chromium's own traffic, which no page asks for.
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-features=OptimizationHints,MediaRouter,Translate",
    ) + tuple(extra):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def chromium_only(why):
    """Marks a test that needs Chromium's DevTools calls (execute_cdp_cmd),
    which the other engines do not have: it runs in Chromium only. `why`
    names what it needs."""
    return unittest.skipUnless(ENGINE == "chromium", "Chromium only: " + why)


def wait_until(condition, what, patience=PATIENCE):
    """The first true value of condition(), polled; fails after `patience`."""
    deadline = time.monotonic() + patience
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("waited %.0f s for %s" % (patience, what))
        time.sleep(0.05)


# The terminal's lines as text, a wrapped line joined to the one it
# continues; cells never written are blanks, trailing blanks dropped.
SCREEN_LINES = """
const buffer = window.zorkamPage.terminal.buffer.active;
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
CELLS_OF = """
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
const page = window.zorkamPage.terminal;
const reference = new page.constructor({
  cols: page.cols, rows: page.rows, scrollback: page.options.scrollback, convertEol: true,
});
window.zorkamPage.output.whenShown().then(() => {
  reference.write(text, () => {
    const shown = cellsOf(page);
    const expected = cellsOf(reference);
    shown.rows = shown.rows.slice(Math.max(0, shown.rows.length - expected.rows.length));
    reference.dispose();
    done({shown, expected});
  });
});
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
        cls.browser = start_browser(cls.server.port, *cls.window, extra=cls.browser_arguments)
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
            "window.zorkamPage.output.whenShown().then(arguments[0]);")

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

    def keys(self):
        return ActionChains(self.browser)

    def type(self, keys):
        self.keys().send_keys(keys).perform()

    def type_line(self, line):
        self.type(line + Keys.ENTER)

    def control(self, letter):
        self.keys().key_down(Keys.CONTROL).send_keys(letter).key_up(Keys.CONTROL).perform()

    def paste(self, data):
        """A paste into the terminal, as the browser hands it over."""
        self.browser.execute_script(
            """
            const data = new DataTransfer();
            data.setData('text/plain', arguments[0]);
            document.activeElement.dispatchEvent(
                new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
            """, data)

    def send_data(self, data):
        """`data` as the terminal's own input hands it to the page, line
        ends untouched: xterm.js turns those of a paste into CR."""
        self.browser.execute_script("window.zorkamPage.terminal.input(arguments[0]);", data)

    def insert_text(self, data):
        """Text as an input method commits it."""
        self.browser.execute_cdp_cmd("Input.insertText", {"text": data})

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
        "" and "-s", else typed on the command line. The new run is told
        from the runs before it by their ends, not by counting them: the
        terminal drops its oldest lines once its scrollback is full."""
        before = self.run_lines()
        going_on = not self.run_ended(before)
        if args in ("", "-s"):
            self.click("run-verbose" if args == "-s" else "run-plain")
        else:
            self.control("u")
            self.type_line("zorkam " + args)

        def started():
            runs = self.runs()
            if not runs or self.run_ended(runs[-1]):
                return False
            if not going_on:
                return True  # after a run that had ended, any run going on is the new one
            # The run going on was stopped (its last line now ends in ^C),
            # and the new one follows it.
            return len(runs) >= 2 and runs[-2][:len(before) - 1] == before[:-1] and \
                self.run_ended(runs[-2])

        wait_until(started, "the new run")
        self.await_text(text("prompt"))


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
