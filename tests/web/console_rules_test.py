"""The page is a console with the rules of the program's other consoles:
its line discipline (echo, Backspace, Tab, Ctrl-U, Ctrl-D, pasted lines,
the line limit), the prompt shown before anything is read, the rest of the
number's line dropped, lines typed ahead kept, and Ctrl-C, which drops the
output not yet drawn."""

import itertools
import unittest

from selenium.webdriver.common.keys import Keys

from page_driver import CLOSING_LINE, PageTest, site_name, text, wait_until

# From now on the terminal's batches are drawn but not acknowledged until
# window.releaseDrawing(): what the page writes meanwhile waits in it.
HOLD_DRAWING = """
const terminal = window.zorkamPage.terminal;
const write = terminal.write;
const held = [];
terminal.write = (data, done) => write.call(terminal, data, () => held.push(done));
window.releaseDrawing = () => {
  terminal.write = write;
  for (const done of held.splice(0)) if (done) done();
};
"""

# What the program wrote that the page holds, not yet handed to the terminal.
HELD_PROGRAM_TEXT = """
return window.zorkamPage.output.queue.filter((item) => item.fromProgram)
    .map((item) => item.text).join('');
"""


class ConsoleRules(PageTest):
    def assert_final_wait_takes_a_line_only(self):
        """The run shows its closing text, then waits until a line ends."""
        self.await_text(CLOSING_LINE)
        self.assert_still_waits()
        self.type(Keys.ENTER)
        self.assertIn("exit status 0", self.await_end())

    def finish(self):
        self.await_text(CLOSING_LINE)
        self.type(Keys.ENTER)
        self.assertIn("exit status 0", self.await_end())

    def test_prompt_shows_before_anything_is_typed(self):
        lines = self.run_lines()
        self.assertEqual(lines[-1], text("prompt"))
        self.assertNotIn(text("wait_line").rstrip("\n"), lines)

    def test_dialogue_for_twelve(self):
        self.type_line("12")
        self.finish()
        self.assert_run_shows(12, "12\n")

    def test_final_wait_ends_on_a_line_only(self):
        self.type_line("7")
        self.await_text(CLOSING_LINE)
        self.type("abc")
        self.assert_final_wait_takes_a_line_only()

    def test_rest_of_the_numbers_line_is_dropped(self):
        # Were " 34" left to read, it would end the wait.
        self.type_line("15 34")
        self.assert_final_wait_takes_a_line_only()
        self.assert_run_shows(15, "15 34\n")

    def test_line_typed_ahead_ends_the_wait(self):
        # Both lines come at once, before the program has read the first.
        self.paste("12\n\n")
        self.assertIn("exit status 0", self.await_end())
        self.assert_run_shows(12, "12\n\n")

    def test_lines_left_over_when_a_run_ends_are_dropped(self):
        # The third line is left when the wait takes the second; the next
        # run does not get it, and nothing is said of it.
        self.paste("7\n\n5\n")
        self.assertIn("exit status 0", self.await_end())
        self.assert_run_shows(7, "7\n\n5\n")
        self.start()
        self.assert_still_waits()
        self.assertEqual(self.run_lines()[-1], text("prompt"))

    def test_lines_typed_while_loading_are_kept(self):
        loaded = self.server.hold("zorkam.wasm")
        try:
            self.browser.get(self.server.url())
            self.await_keyboard()
            self.paste("12\n\n")
        finally:
            loaded.set()
        self.assertIn("exit status 0", self.await_end())
        self.assert_run_shows(12, "", echo_first="12\n\n")

    def test_end_of_input_at_the_prompt_does_not_last(self):
        self.control("d")
        self.assert_final_wait_takes_a_line_only()
        self.assert_run_shows(0, "")

    def test_end_of_input_key_hands_over_a_line_without_its_end(self):
        # "12" goes to the program without a line end: the number goes on
        # with the next line, as at a terminal.
        self.type("12")
        self.control("d")
        self.type_line("3")
        self.finish()
        self.assert_run_shows(123, "123\n")

    def test_pasted_lines_are_handed_over_one_by_one(self):
        # Pasted, whose line ends xterm.js makes CR, and as the terminal's
        # input, whose line ends reach the line discipline as they are.
        ways = {"pasted": self.paste, "as input": self.send_data}
        for (way, hand_over), line_end in itertools.product(ways.items(), ("\r", "\n", "\r\n")):
            with self.subTest(way=way, line_end=repr(line_end)):
                self.start()
                # Three lines: an empty one, the number's, and the one that
                # ends the wait. A line end taken as two would show as one
                # more line in the echo.
                hand_over(line_end.join(["", "12", "", ""]))
                self.assertIn("exit status 0", self.await_end())
                self.assert_run_shows(12, "\n12\n\n")

    def test_line_feed_key_after_enter_is_a_line_end_of_its_own(self):
        # Enter, then Ctrl-J in the final wait: a CR and an LF that come
        # apart are two line ends.
        self.type_line("12")
        self.await_text(CLOSING_LINE)
        self.control("j")
        self.assertIn("exit status 0", self.await_end())
        self.assert_run_shows(12, "12\n")

    def test_backspace_takes_back_a_whole_character(self):
        cases = [("narrow", "4"), ("full-width", "ゾ"), ("full-width digit", "１")]
        for name, character in cases:
            with self.subTest(name):
                self.start()
                self.type("12" + character + Keys.BACKSPACE + "3" + Keys.ENTER)
                self.finish()
                self.assert_run_shows(123, "123\n")

    def test_backspace_takes_back_a_full_width_character_that_wrapped(self):
        # The blanks leave one cell at the end of the row, too narrow for
        # ゾ, which starts the next row and leaves that cell empty: the
        # first Backspace takes back ゾ, the second the blank before the
        # empty cell.
        columns = self.browser.execute_script("return window.zorkamPage.terminal.cols;")
        blanks = " " * (columns - 2 * len(text("prompt")) - 1)
        self.type(blanks + "ゾ" + Keys.BACKSPACE + Keys.BACKSPACE + "12" + Keys.ENTER)
        self.finish()
        self.assert_run_shows(12, blanks[:-1] + "12\n")

    def test_tab_is_kept_as_a_blank(self):
        # A blank is white space to the program, so that 1, Tab, 2 is the
        # number 1 and the rest of its line; and it takes the one cell that
        # Backspace erases.
        cases = [("1" + Keys.TAB + "2", 1, "1 2"), ("1" + Keys.TAB + Keys.BACKSPACE + "2", 12, "12")]
        for keys, number, echo in cases:
            with self.subTest(echo=echo):
                self.start()
                self.type(keys + Keys.ENTER)
                self.finish()
                self.assert_run_shows(number, echo + "\n")

    def test_erase_line_key_clears_the_line(self):
        self.type("9ゾ9")
        self.control("u")
        self.type_line("6")
        self.finish()
        self.assert_run_shows(6, "6\n")

    def test_cursor_and_editing_keys_do_nothing(self):
        for key in (Keys.ARROW_LEFT, Keys.ARROW_UP, Keys.HOME, Keys.END, Keys.DELETE, Keys.F1):
            with self.subTest(key=repr(key)):
                self.start()
                self.type("12" + key + "3" + Keys.ENTER)
                self.finish()
                self.assert_run_shows(123, "123\n")

    def test_full_width_digits_are_letters_to_the_reader(self):
        self.type("１２" + Keys.ENTER)
        self.finish()
        self.assert_run_shows(0, "１２\n")

    def test_line_keeps_its_first_4095_characters_and_its_end(self):
        # The blanks fill the line; the 12 after them is cut off, and the
        # reading of the number goes on to the next line.
        self.paste(" " * 4095 + "12\n")
        self.type_line("7")
        self.finish()
        self.assert_run_shows(7, " " * 4095 + "\n7\n")

    def test_longest_line_reaches_the_program_whole(self):
        # The page keeps kLongestLine characters of a line and its end so
        # that they fit one read of the program's console (kInputCapacity,
        # src/console/console.cc): the 5 in the line's last place is the
        # number, and the empty line after it ends the wait.
        longest = self.browser.execute_async_script(
            "import('./' + arguments[0]).then((module) => arguments[1](module.kLongestLine));",
            site_name("line_discipline.js"))
        self.paste(" " * (longest - 1) + "5\n\n")
        self.assertIn("exit status 0", self.await_end())
        self.assert_run_shows(5, " " * (longest - 1) + "5\n\n")

    def test_ctrl_c_drops_the_output_not_yet_drawn(self):
        # The terminal holds its batches from Enter on, so that the whole
        # dialogue waits in the page when Ctrl-C comes; it is dropped, as a
        # terminal flushes its output on an interrupt, and ^C follows the
        # echo.
        self.type("12")
        self.await_shown()
        self.browser.execute_script(HOLD_DRAWING)
        self.type(Keys.ENTER)
        wait_until(lambda: CLOSING_LINE in self.browser.execute_script(HELD_PROGRAM_TEXT),
                   "the whole dialogue held in the page")
        self.control("c")
        self.browser.execute_script("window.releaseDrawing();")
        self.assertIn("Ctrl-C", self.await_end())
        lines = self.run_lines()
        self.assertEqual("^C", lines[lines.index(text("prompt") + "12") + 1])

    def test_ctrl_c_and_the_stop_button_end_a_run_at_once(self):
        # At the prompt and in the final wait, by the key and by the button
        # a phone has instead; during the analysis: verbose_test.
        where = {"prompt": lambda: None,
                 "final wait": lambda: (self.type_line("12"), self.await_text(CLOSING_LINE))}
        stop = {"Ctrl-C": lambda: self.control("c"), "button": lambda: self.click("stop")}
        for place, reach in where.items():
            for how, press in stop.items():
                with self.subTest(place=place, how=how):
                    self.start()
                    reach()
                    press()
                    self.assertIn("Ctrl-C", self.await_end())
                    self.assertTrue(any(line.endswith("^C") for line in self.run_lines()))

    def test_end_of_input_button_is_ctrl_d(self):
        # At the prompt, and again in the final wait, which the end of
        # input ends too (the focus stays on the button).
        self.click("end-input")
        self.await_text(CLOSING_LINE)
        self.click("end-input")
        self.await_end()
        self.assert_run_shows(0, "")

    def test_a_new_run_stops_the_one_going_on(self):
        self.type("12")
        self.click("run-verbose")
        wait_until(lambda: self.run_lines()[0] == "$ zorkam -s", "the new run")
        lines = self.screen()
        stopped = lines.index(text("prompt") + "12^C")
        self.assertTrue(lines[stopped + 1].startswith("[zorkam を Ctrl-C で止めました"))

    def test_five_thousand_digits(self):
        self.paste("9" * 5000 + "\n")
        self.await_text(CLOSING_LINE)
        self.assert_still_waits()
        self.type(Keys.ENTER)
        self.await_end()
        self.assert_run_shows(-1, "9" * 4095 + "\n")


if __name__ == "__main__":
    unittest.main()
