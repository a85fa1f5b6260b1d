"""The page through a long visit: the window resized while a run draws,
text put in without key events, an afternoon of runs in one tab."""

import re
import time
import unittest

from selenium.webdriver.common.keys import Keys

from page_driver import (CLOSING_LINE, PATIENCE, SCREEN_LINES, PageTest, chromium_only,
                         expected_dialogue, screen_of_run, text, wait_until,
                         with_elapsed_as_shown)

# The terminal's lines as text, a wrapped line joined to the one it
# continues. A row that goes on in the next keeps its blanks, which may be
# a tab's, but not the cell that a wide character too wide for it left
# empty; trailing blanks of a line are dropped.
LOGICAL_LINES = """
const terminal = window.zorkamPage.terminal;
const buffer = terminal.buffer.active;
const lines = [];
for (let y = 0; y < buffer.length; ++y) {
  const line = buffer.getLine(y);
  const next = y + 1 < buffer.length ? buffer.getLine(y + 1) : undefined;
  const goesOn = next !== undefined && next.isWrapped;
  let end = terminal.cols;
  const last = line.getCell(end - 1);
  if (goesOn && last.getChars() === '' && last.getWidth() === 1 && next.getCell(0).getWidth() === 2) {
    end -= 1;
  }
  const row = line.translateToString(!goesOn, 0, end);
  if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += row;
  else lines.push(row);
}
while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
return lines;
"""


# Each batch the page hands its terminal takes 20 ms longer to draw, as on
# a slow machine: a run then draws in many batches, and a change of size
# can come between any two of them.
SLOW_DRAWING = """
const terminal = window.zorkamPage.terminal;
const write = terminal.write.bind(terminal);
terminal.write = (data, done) => write(data, () => setTimeout(() => done && done(), 20));
"""


def as_drawn(text):
    """`text` without the blanks of a tab after a full-width colon, which
    take from none to eight cells as the width of the line when it was
    drawn decides, nor those at the end of a line."""
    return re.sub(r"[ \t]+$", "", re.sub(r"：[ \t]*", "：", text), flags=re.M)


def outline(text):
    """The last lines of `text`, the long ones cut, for a failure's message."""
    return "\n".join(line if len(line) < 70 else "%s...%s (%d)" % (line[:30], line[-30:], len(line))
                     for line in text.splitlines()[-16:])


def where_they_differ(expected, shown):
    """Where `shown`, read from its end, first differs from `expected`."""
    at = next((i for i in range(1, len(shown) + 1) if expected[-i:] != shown[-i:]), len(shown))
    return "%d characters from the end: expected %r, shown %r" % (
        at, expected[-at - 20:len(expected) - at + 10], shown[-at - 20:len(shown) - at + 10])


class Resizes(PageTest):
    # Columns and rows change together, wider and narrower by turns, as a
    # window dragged about or a phone turned.
    sizes = [(400, 700), (1200, 500), (600, 900), (1000, 350), (320, 800), (900, 600),
             (500, 450), (1100, 750)]
    trials = 4

    def test_resizes_during_a_run_keep_every_line_it_draws(self):
        # zorkam -s 200: lines of up to 20,000 dots, with pairs between
        # them; the window changes size until the run has drawn its closing
        # text. What the terminal keeps of the run, once it has ended, is
        # the end of the run's whole text, each line whole but the first.
        self.addCleanup(self.browser.set_window_size, *self.window)
        self.browser.execute_script(SLOW_DRAWING)
        for trial in range(self.trials):
            with self.subTest(trial=trial):
                self.start("-s")
                self.type_line("200")
                resizes = 0
                deadline = time.monotonic() + PATIENCE
                while resizes < len(self.sizes) or CLOSING_LINE not in self.run_lines():
                    self.assertLess(time.monotonic(), deadline, "the run did not end")
                    self.browser.set_window_size(*self.sizes[resizes % len(self.sizes)])
                    resizes += 1
                    time.sleep(0.03)
                self.type(Keys.ENTER)
                self.await_end()
                self.await_shown()
                shown = self.browser.execute_script(LOGICAL_LINES)
                # From this run's command line, if the terminal still keeps it.
                commands = [i for i, line in enumerate(shown) if line.startswith("$ zorkam")]
                shown = shown[commands[-2]:] if len(commands) >= 2 else shown
                dialogue = with_elapsed_as_shown(expected_dialogue(200, verbose=True), shown)
                expected = as_drawn(screen_of_run(dialogue, "200\n", "-s"))
                kept = as_drawn("\n".join(shown))
                # Even a terminal 320 px wide keeps the run from its last pair on.
                last_pair = as_drawn(text("verbose_match_line", 100, 2))
                self.assertIn(last_pair, kept, "lines were lost in the resizes:\n" + outline(kept))
                whole = kept[kept.index("\n") + 1:]
                self.assertTrue(expected.endswith(whole),
                                "lines were lost in the resizes:\n" + outline(kept) + "\n\n" +
                                where_they_differ(expected, whole))
                self.browser.set_window_size(*self.window)



class InsertedText(PageTest):
    # Text put in as a phone keyboard's suggestion or dictation puts it,
    # with an input event and no key events (insert_text).
    def test_text_put_in_without_key_events_is_typed_once(self):
        cases = {"inserted": [(self.insert_text, "12")],
                 "between keys": [(self.type, "1"), (self.insert_text, "2"), (self.type, "3")]}
        for name, steps in cases.items():
            with self.subTest(name):
                self.start()
                for put_in, piece in steps:
                    put_in(piece)
                self.type(Keys.ENTER)
                self.await_text(CLOSING_LINE)
                self.type(Keys.ENTER)
                self.await_end()
                number = "".join(piece for _, piece in steps)
                self.assert_run_shows(int(number), number + "\n")



# The terminal's rows on the screen, as a test that looks only at them
# reads them.
DRAWN_ROWS = """
const terminal = window.zorkamPage.terminal;
const buffer = terminal.buffer.active;
const rows = [];
for (let y = 0; y < terminal.rows; ++y) rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
return rows;
"""


@chromium_only("the heap after a garbage collection, through DevTools")
class ManyRuns(PageTest):
    """The heap is read through DevTools, after a garbage collection. So is
    the screen: what a script gives Chromium's WebDriver
    stays in the page's heap as long as the page (200 results of 100 kB
    add 20 MB), while Runtime.evaluate by value keeps nothing."""

    run_count = 200
    # zorkam -s 317: a run of 318^2 dots, which the page draws shortened,
    # and the lines around it.
    number = 317

    def evaluate(self, body):
        """The value of the function body `body`, run in the page."""
        answer = self.browser.execute_cdp_cmd("Runtime.evaluate", {
            "expression": "(() => {%s})()" % body, "returnByValue": True})
        self.assertNotIn("exceptionDetails", answer)
        return answer["result"].get("value")

    def heap(self):
        self.browser.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
        return self.browser.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]

    def run_once(self, read):
        """One run, typed ahead as Enter runs the command again, and read
        with `read` until it has ended."""
        self.evaluate("const t = window.zorkamPage.terminal; t.input('\\r'); t.input('%d\\r\\r');"
                      % self.number)
        wait_until(lambda: self.evaluate(read) and "exit status 0" in self.evaluate(
            "return document.getElementById('run-status').textContent;"), "the end of a run")

    def test_the_heap_stays_flat_over_200_runs(self):
        reads = {"the whole buffer": SCREEN_LINES, "the drawn rows": DRAWN_ROWS}
        for name, read in reads.items():
            with self.subTest(read=name):
                self.open_page()
                self.start("-s")
                self.type_line(str(self.number))
                self.await_text(CLOSING_LINE)
                self.type(Keys.ENTER)
                self.await_end()
                heaps = {}
                for run in range(2, self.run_count + 1):
                    self.run_once(read)
                    if run in (10, self.run_count):
                        heaps[run] = self.heap()
                self.assertLess(heaps[self.run_count] - heaps[10], 5e6,
                                "the heap after 10 runs: %.1f MB, after %d: %.1f MB" % (
                                    heaps[10] / 1e6, self.run_count, heaps[self.run_count] / 1e6))


if __name__ == "__main__":
    unittest.main()
