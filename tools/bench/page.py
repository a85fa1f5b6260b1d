#!/usr/bin/python3
"""The page's figures, in headless Chromium, with the native program's
beside them where they share a measure:

  - the time from navigation to the prompt drawn on the screen, for a first
    visit (the server lets nothing be cached), and the size of every file
    the page loads, as served and compressed by gzip -9;
  - `zorkam -s` on 9999 (10^8 dots) and on -1 (2^64 dots, which the page
    finishes): the time from the Enter of the number to the closing text
    drawn, pair by pair with the native program's run of 9999 into a pipe;
  - how soon the page answers a key during the longest-drawing run there
    is (-s on 735134400, 1344 divisors, each run of dots between two pairs
    longer than the terminal keeps): from the key's event to its echo in
    the terminal, and to the next frame drawn.

Usage: tools/bench/page.py SITE NATIVE_ZORKAM [pairs]   (default 9; run it
pinned, as tools/bench/page.sh does). Debian's /usr/bin/python3, for
python3-selenium.
"""

import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/web"))

import page_driver  # noqa: E402
from page_driver import SiteServer, start_browser, text, wait_until  # noqa: E402

CLOSING_LINE = text("closing_text").splitlines()[-1]

# Times on the page's own clock (ms since navigation): when the prompt and
# the closing text were first parsed into the terminal and first drawn,
# when Enter was pressed, and for each key answered, its event, its echo
# and the frame after it. Installed before the page's scripts run.
MARKS = r"""
window.marks = {answers: []};
const drawnAfter = (name) => {
  const once = window.zorkamPage.terminal.onRender(() => { once.dispose(); window.marks[name] = performance.now(); });
};
const lastLineHas = (terminal, wanted) => {
  const b = terminal.buffer.active;
  return b.getLine(b.baseY + b.cursorY).translateToString(true).includes(wanted);
};
// The page's test hook is set before the terminal draws anything.
let page;
Object.defineProperty(window, 'zorkamPage', {
  get() { return page; },
  set(value) {
    page = value;
    const terminal = page.terminal;
    terminal.onWriteParsed(() => {
      for (const [name, wanted] of [['prompt', PROMPT], ['closing', CLOSING]]) {
        if (window.marks[name + 'Parsed'] === undefined && lastLineHas(terminal, wanted)) {
          window.marks[name + 'Parsed'] = performance.now();
          drawnAfter(name + 'Drawn');
        }
      }
    });
  },
});
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') window.marks.enter = event.timeStamp;
  if (event.key !== '7') return;
  const answer = {key: event.timeStamp};
  window.marks.answers.push(answer);
  // After the terminal's own handler has echoed the key: a step that runs
  // once everything before it, the echo included, is in the terminal.
  setTimeout(() => window.zorkamPage.output.writeFromScreen(() => {
    answer.echo = performance.now();
    const once = window.zorkamPage.terminal.onRender(() => { once.dispose(); answer.drawn = performance.now(); });
    return '';
  }));
}, true);
"""


def reset_marks(browser):
    browser.execute_script("window.marks = {answers: []};")


def marks(browser):
    return browser.execute_script("return window.marks;")


def open_page(browser, server):
    browser.get(server.url())
    wait_until(lambda: "promptDrawn" in marks(browser), "the prompt drawn")
    return marks(browser)["promptDrawn"]


def start_verbose(browser):
    """A new run of zorkam -s from its button, its prompt on the screen:
    the marks were reset, so the prompt's is the new run's."""
    browser.find_element("id", "run-verbose").click()
    wait_until(lambda: marks_have(browser, "promptParsed"), "its prompt")


def marks_have(browser, name):
    return name in marks(browser)


def verbose_run(browser, number):
    """ms from the Enter of `number` to the closing text drawn."""
    reset_marks(browser)
    start_verbose(browser)
    page_driver.ActionChains(browser).send_keys(str(number) + page_driver.Keys.ENTER).perform()
    wait_until(lambda: marks_have(browser, "closingDrawn"), "the closing text drawn", 120)
    m = marks(browser)
    page_driver.ActionChains(browser).send_keys(page_driver.Keys.ENTER).perform()
    return m["closingDrawn"] - m["enter"]


def native_run(program, number):
    """ms of `zorkam -s` on `number` into a pipe, with a line that ends it."""
    start = time.monotonic()
    subprocess.run("printf '%d\\n\\n' | '%s' -s | cat >/dev/null" % (number, program),
                   shell=True, check=True)
    return (time.monotonic() - start) * 1000


def answers_during_long_run(browser, keys=20):
    reset_marks(browser)
    start_verbose(browser)
    page_driver.ActionChains(browser).send_keys("735134400" + page_driver.Keys.ENTER).perform()
    wait_until(lambda: browser.execute_script(
        "const b = window.zorkamPage.terminal.buffer.active;"
        "return /^[.]+$/.test(b.getLine(b.baseY + b.cursorY).translateToString(true));"),
        "the dots under way")
    for _ in range(keys):
        browser.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "key": "7", "text": "7"})
        browser.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": "7"})
        time.sleep(0.15)
    wait_until(lambda: all("drawn" in a for a in marks(browser)["answers"]), "every answer")
    still_running = CLOSING_LINE not in "\n".join(browser.execute_script(page_driver.SCREEN_LINES))
    answers = marks(browser)["answers"]
    page_driver.ActionChains(browser).key_down(page_driver.Keys.CONTROL).send_keys("c").key_up(
        page_driver.Keys.CONTROL).perform()
    return ([a["echo"] - a["key"] for a in answers], [a["drawn"] - a["key"] for a in answers],
            still_running)


def summary(values):
    values = sorted(values)
    return "median %7.1f ms  (%.1f to %.1f, %d runs)" % (
        statistics.median(values), values[0], values[-1], len(values))


def print_sizes(site, requested):
    print("Files the page loads (a first visit), as served and gzip -9:")
    total = total_gzip = 0
    for name in requested:
        data = open(os.path.join(site, name), "rb").read()
        packed = len(gzip.compress(data, compresslevel=9, mtime=0))
        total += len(data)
        total_gzip += packed
        print("  %-36s %8d bytes %8d gzip" % (name, len(data), packed))
    print("  %-36s %8d bytes %8d gzip (%.1f KB; target at most 250 KB)" % (
        "all", total, total_gzip, total_gzip / 1000))


def main(site, native, pairs):
    server = SiteServer(site)
    browser = start_browser(server.port)
    browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
        "source": MARKS.replace("PROMPT", repr(text("prompt"))).replace(
            "CLOSING", repr(CLOSING_LINE))})
    try:
        loads = [open_page(browser, server) for _ in range(pairs)]
        prefix = page_driver.urllib.parse.quote(page_driver.PREFIX)
        requested = sorted({page_driver.urllib.parse.unquote(path[len(prefix):])
                            for _, path in server.requests if path.startswith(prefix)})
        print("Navigation to the prompt drawn: %s; target at most 500 ms" % summary(loads))
        print_sizes(site, requested)
        print()
        page, native_times = [], []
        for i in range(pairs):
            if i % 2 == 0:
                page.append(verbose_run(browser, 9999))
                native_times.append(native_run(native, 9999))
            else:
                native_times.append(native_run(native, 9999))
                page.append(verbose_run(browser, 9999))
        ratios = [p / n for p, n in zip(page, native_times)]
        print("zorkam -s on 9999 (10^8 dots), Enter to the closing text drawn:")
        print("  page:                %s; target under 2000 ms" % summary(page))
        print("  native, into a pipe: %s" % summary(native_times))
        print("  page / native:       median %.1f (%.1f to %.1f)" % (
            statistics.median(ratios), min(ratios), max(ratios)))
        whole = [verbose_run(browser, -1) for _ in range(pairs)]
        print("zorkam -s on -1 (2^64 dots), on the page: %s" % summary(whole))
        echo, drawn, still_running = answers_during_long_run(browser)
        print("A key during zorkam -s on 735134400 (still drawing at the last key: %s):" % (
            "yes" if still_running else "no"))
        print("  key to its echo in the terminal: %s" % summary(echo))
        print("  key to the next frame drawn:     %s; target at most 100 ms" % summary(drawn))
    finally:
        browser.quit()
        server.close()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: page.py SITE NATIVE_ZORKAM [pairs]")
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 9)
