"""The page as its visitors use it: typing at the offered command line and
the hint that says what Enter does; a phone's screen with its on-screen
keyboard down and up, and a desktop window, each with the buttons in view;
the page's names for screen readers; an input method's Escape; and one
worker left after runs stopped one after another."""

import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import CLOSING_LINE, PageTest, chromium_only, text, wait_until

# Each visible part of the page, in its order; the buttons.
PARTS = ("h1", "#terminal", "#controls", "#run-status", "#keys", "#about", "footer")
BUTTONS = ["#run-plain", "#run-verbose", "#stop", "#end-input"]

# The boxes of `arguments[0]` (CSS selectors) and of the visible area, the
# visual viewport, in the layout viewport's coordinates.
BOXES = """
const box = (r) => ({top: r.top, bottom: r.bottom, left: r.left, right: r.right});
const v = window.visualViewport;
return {
  visible: {top: v.offsetTop, bottom: v.offsetTop + v.height, left: v.offsetLeft,
            right: v.offsetLeft + v.width},
  boxes: Object.fromEntries(arguments[0].map(
      (selector) => [selector, box(document.querySelector(selector).getBoundingClientRect())])),
  rows: window.zorkamPage.terminal.rows,
};
"""

# An on-screen keyboard of `arguments[0]` px, as Chromium on Android and
# Safari bring one up: the visual viewport loses the height, the layout
# viewport keeps it; the visual viewport tells of it with a resize event.
KEYBOARD_UP = """
const height = window.visualViewport.height - arguments[0];
Object.defineProperty(VisualViewport.prototype, 'height', {configurable: true, get: () => height});
window.visualViewport.dispatchEvent(new Event('resize'));
"""


def inside(box, area):
    # Half a pixel for rounding.
    return (box["top"] >= area["top"] - 0.5 and box["bottom"] <= area["bottom"] + 0.5 and
            box["left"] >= area["left"] - 0.5 and box["right"] <= area["right"] + 0.5)


class CommandLine(PageTest):
    def hint(self):
        return {span.get_attribute("lang"): span.text
                for span in self.browser.find_element(By.ID, "keys").find_elements(By.TAG_NAME, "span")}

    def test_what_is_typed_at_the_offered_command_is_answered_and_the_command_offered_again(self):
        self.assertIn("answer", self.hint()["en"], "during a run, Enter answers the program")
        self.type_line("12")
        self.await_text(CLOSING_LINE)
        self.type(Keys.ENTER)
        self.await_end()
        # (what is typed at the offered "$ zorkam", the line it makes, and
        # whether the page answers it)
        cases = [("15", "zorkam15", True), ("\x1515", "15", True), ("\x15ls -l", "ls -l", True),
                 ("\x15", "", False)]
        for typed, line, answered in cases:
            with self.subTest(line=line):
                self.assertEqual(self.screen()[-1], "$ zorkam", "the command is offered")
                self.assertIn("runs zorkam again", self.hint()["en"])
                self.assertIn("もう一度実行", self.hint()["ja"])
                before = len(self.screen())
                if typed.startswith("\x15"):
                    self.control("u")
                self.type_line(typed.lstrip("\x15"))
                added = 4 if answered else 2
                wait_until(lambda: len(self.screen()) >= before + added - 1 and
                           self.screen()[-1] == "$ zorkam", "the command offered again")
                lines = self.screen()[-added:]
                self.assertEqual(lines[0], "$ " + line)
                if answered:
                    japanese, english = lines[1:3]
                    self.assertRegex(japanese, r"^\[.*[ぁ-ん].*Enter.*\]$")
                    self.assertRegex(english, r"^\[.*Enter.*zorkam.*\]$")
        self.type(Keys.ENTER)
        self.await_text(text("prompt"))
        self.assertIn("answer", self.hint()["en"])
        self.type_line("7")
        self.await_text(CLOSING_LINE)


class Desktop(PageTest):
    def test_the_whole_page_is_in_view_before_and_after_a_run(self):
        for when in ("during the first run", "after it"):
            with self.subTest(when):
                if when == "after it":
                    self.type_line("12")
                    self.await_text(CLOSING_LINE)
                    self.type(Keys.ENTER)
                    self.await_end()
                shown = self.browser.execute_script(BOXES, list(PARTS))
                for part in PARTS:
                    self.assertTrue(inside(shown["boxes"][part], shown["visible"]), part)


@chromium_only("a phone's screen, emulated by DevTools")
class Phone(PageTest):
    """A phone's screen, its on-screen keyboard down and up: the buttons
    stand in for Ctrl-C and Ctrl-D there, and must be in view."""

    def emulate(self, width, height):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})

    def setUp(self):
        self.addCleanup(self.browser.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})

    def test_the_buttons_are_in_view_with_the_keyboard_up_or_down(self):
        # The keyboard takes 45% of the screen. Up, it covers the visual
        # viewport, or it shrinks the layout viewport too (a page that asks
        # for that, Firefox on Android); the page may have been scrolled.
        keyboards = ("down", "up", "up, the page scrolled", "up, resizing the page")
        for (width, height), keyboard in [(size, k) for size in ((360, 640), (320, 568))
                                          for k in keyboards]:
            with self.subTest(screen="%dx%d" % (width, height), keyboard=keyboard):
                covered = int(height * 0.45)
                self.emulate(width, height - covered if keyboard.endswith("page") else height)
                self.open_page()
                if keyboard.endswith("scrolled"):
                    self.browser.execute_script("window.scrollTo(0, document.body.scrollHeight);")
                if keyboard in ("up", "up, the page scrolled"):
                    self.browser.execute_script(KEYBOARD_UP, covered)

                def buttons_in_view():
                    shown = self.browser.execute_script(BOXES, BUTTONS + ["#terminal"])
                    return all(inside(shown["boxes"][b], shown["visible"]) for b in BUTTONS) and shown

                shown = wait_until(buttons_in_view, "the buttons in view")
                self.assertGreaterEqual(shown["rows"], 3, "the terminal keeps a few rows")
                # What is typed still shows, above the buttons.
                terminal = shown["boxes"]["#terminal"]
                self.assertGreaterEqual(terminal["top"], shown["visible"]["top"] - 0.5)


class Names(PageTest):
    def test_every_named_element_has_a_role_and_the_terminal_a_japanese_name(self):
        for element in self.browser.find_elements(By.CSS_SELECTOR, "[aria-label]"):
            with self.subTest(element.get_attribute("outerHTML")[:60]):
                # A name is not allowed on a generic element.
                self.assertNotIn(element.aria_role, ("generic", "none", ""))
        textbox = self.browser.switch_to.active_element
        self.assertEqual("textbox", textbox.aria_role)
        self.assertRegex(textbox.accessible_name, "^端末")


@chromium_only("an input method's composition, emulated by DevTools")
class InputMethod(PageTest):
    def test_escape_that_ends_a_composition_stays_in_the_terminal(self):
        active = lambda: self.browser.switch_to.active_element.get_attribute("class")  # noqa: E731
        self.browser.execute_cdp_cmd("Input.imeSetComposition", {
            "text": "ｓ", "selectionStart": 1, "selectionEnd": 1})
        self.type(Keys.ESCAPE)
        self.assertIn("xterm-helper-textarea", active())
        # Out of the composition, Escape leaves the terminal.
        self.browser.execute_cdp_cmd("Input.insertText", {"text": ""})
        self.type(Keys.ESCAPE)
        self.assertEqual("run-plain", self.browser.switch_to.active_element.get_attribute("id"))


@chromium_only("the page's workers, listed by DevTools")
class StoppedRuns(PageTest):
    def workers(self):
        targets = self.browser.execute_cdp_cmd("Target.getTargets", {})["targetInfos"]
        return [target for target in targets if target["type"] == "worker"]

    def test_each_stopped_run_ends_its_worker(self):
        # Long runs, each stopped while it computes: one worker is left, the
        # one loading the program for the next run.
        for _ in range(3):
            self.start("-s")
            self.type_line("735134400")
            wait_until(lambda: self.screen()[-1].strip(".") == "", "the dots under way")
            self.control("c")
            self.assertIn("Ctrl-C", self.await_end())
        wait_until(lambda: len(self.workers()) == 1, "one worker left")
        self.start()
        self.type_line("12")
        self.await_text(CLOSING_LINE)


if __name__ == "__main__":
    unittest.main()
