"""zorkam -s on the page: every dot and every pair in its place; runs of
dots too long for the terminal to keep are drawn shortened, yet leave the
screen and scrollback of the whole run, with counts beyond 2^53 exact;
Ctrl-C stops a long run at once; and the elapsed time is the run's own, in
seconds, whatever the computer's clock does."""

import json
import re
import time
import unittest

from selenium.webdriver.common.keys import Keys

from page_driver import CLOSING_LINE, HOOK, PATIENCE, PageTest, chromium_only, text, wait_until

# Counts the characters the page hands its terminal from now on.
COUNT_DRAWN = HOOK + """
const terminal = zorkamPage().terminal;
window.drawnCharacters = 0;
if (!terminal.countedWrite) {
  const write = terminal.write.bind(terminal);
  terminal.countedWrite = (data, done) => {
    window.drawnCharacters += data.length;
    return write(data, done);
  };
  terminal.write = terminal.countedWrite;
}
"""


class VerboseRuns(PageTest):
    # Narrow enough that a run of 10^5 dots is more than the terminal keeps.
    window = (640, 800)
    def run_verbose(self, number):
        self.start("-s")
        self.browser.execute_script(COUNT_DRAWN)
        self.type_line(str(number))
        # -1 draws the most: in WebKit, 9 s on a quiet machine.
        self.await_text(CLOSING_LINE, PATIENCE * (3 if number == -1 else 1))
        self.type(Keys.ENTER)
        self.assertIn("exit status 0", self.await_end())

    def assert_whole_run_shown(self, number):
        self.assert_run_shows(number, "%d\n" % number, "-s", verbose=True)

    def test_every_dot_and_pair_of_twelve(self):
        # 169 dots, and each pair right after the dot of its trial.
        self.run_verbose(12)
        self.assert_whole_run_shown(12)

    def test_runs_too_long_to_keep_leave_the_screen_of_the_whole_run(self):
        # 318^2 dots in one run, 423^2 in runs around two pairs: each longer
        # than the terminal keeps.
        for number in (317, 422):
            with self.subTest(number=number):
                self.run_verbose(number)
                drawn = self.browser.execute_script("return window.drawnCharacters;")
                self.assertLess(drawn, (number + 1) ** 2, "the runs were drawn whole")
                self.assert_whole_run_shown(number)

    def test_longest_run_ends_with_the_exact_count(self):
        # -1 is 2^32 - 1 to the sweep: (2^32)^2 dots. After its last pair,
        # (2^32 - 1) / 3 * 3, the row goes on from b = 4 and every later row
        # has 2^32 dots; the elapsed-time line follows the last dot, in the
        # column that the count, taken exactly, leaves.
        n = 2**32 - 1
        last_pair = (n // 3, 3)
        dots_after = (n - last_pair[1]) + (n - last_pair[0]) * (n + 1)
        self.assertGreater(dots_after, 2**53)
        self.run_verbose(-1)
        columns = self.browser.execute_script(HOOK + "return zorkamPage().terminal.cols;")
        lines = self.browser.execute_script(HOOK +
            """const b = zorkamPage().terminal.buffer.active; const out = [];
               for (let i = 0; i < b.length; ++i) out.push(b.getLine(i).translateToString(true));
               return out;""")
        # The kept lines start with full lines of dots; the first that is
        # not holds the last dots, then the elapsed-time line's first cell.
        last = next(i for i, line in enumerate(lines) if line != "." * columns)
        self.assertGreater(last, 0, "the dots fill the kept lines")
        dots = re.match(r"\.*", lines[last]).group(0)
        self.assertEqual(len(dots), dots_after % columns)
        self.assertEqual(lines[last][len(dots)], text("elapsed_line", 0)[0])
        self.assertIn(text("summary", 30).splitlines()[2], lines)

    def test_ctrl_c_stops_a_long_run_and_the_page_runs_again(self):
        # 735134400 has 1344 divisors: a run of dots too long to keep
        # between any two of its pairs.
        self.start("-s")
        self.type_line("735134400")
        wait_until(lambda: re.fullmatch(r"\.+", self.screen()[-1]), "dots on the screen")
        self.control("c")
        end = self.await_end()
        self.assertIn("Ctrl-C", end)
        lines = self.run_lines()
        self.assertNotIn(text("summary", 0).splitlines()[1], lines, "the run went on")
        self.assertTrue(any(line.endswith("^C") for line in lines))
        # The page answers, and Enter runs the command again.
        self.type(Keys.ENTER)
        wait_until(lambda: self.run_lines()[-1] == text("prompt"), "the prompt of the next run")
        self.assertEqual(self.run_lines()[0], "$ zorkam -s")


def elapsed_shown(lines):
    """The seconds that the elapsed-time line among `lines` shows."""
    before, after = text("elapsed_line", 0).rstrip("\n").split("0")
    found = re.findall(re.escape(before) + r"(-?\d+)" + re.escape(after), "\n".join(lines))
    if len(found) != 1:
        raise AssertionError("%d elapsed-time lines" % len(found))
    return int(found[0])


class ElapsedTime(PageTest):
    def assert_elapsed_time_is_the_runs_own(self, number):
        """A run of `number` shows as its elapsed time whole seconds, no
        more than the time the test saw it take, rounded up: the seconds
        are counted on a clock that only goes forward."""
        began = time.monotonic()
        self.type_line(str(number))
        self.await_text(CLOSING_LINE)
        took = time.monotonic() - began
        shown = elapsed_shown(self.run_lines())
        self.assertTrue(0 <= shown <= int(took) + 1,
                        "%d seconds shown for a run of %.2f s" % (shown, took))

    def test_elapsed_time_is_in_seconds(self):
        # -s on 5040: 5041^2 dots in 60 runs, a few tenths of a second.
        self.start("-s")
        self.assert_elapsed_time_is_the_runs_own(5040)

    @chromium_only("the worker's clock, stepped back through DevTools")
    def test_clock_stepped_back_during_a_run_changes_nothing(self):
        # In every worker of the page, the run's among them, Date.now()
        # goes back an hour each time it is read, as a computer's clock set
        # back while the run computes.
        targets = self.browser.execute_cdp_cmd("Target.getTargets", {})["targetInfos"]
        workers = [target["targetId"] for target in targets if target["type"] == "worker"]
        self.assertTrue(workers, "no worker to step the clock of")
        for worker in workers:
            session = self.browser.execute_cdp_cmd(
                "Target.attachToTarget", {"targetId": worker, "flatten": False})["sessionId"]
            self.browser.execute_cdp_cmd("Target.sendMessageToTarget", {
                "sessionId": session, "message": json.dumps({
                    "id": 1, "method": "Runtime.evaluate", "params": {"expression": STEP_BACK}})})
        self.assert_elapsed_time_is_the_runs_own(12)


# A wall clock that goes back an hour at each reading.
STEP_BACK = "{ let now = Date.now(); Date.now = () => (now -= 3600 * 1000); }"


if __name__ == "__main__":
    unittest.main()
