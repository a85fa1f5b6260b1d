"""The site as a visitor meets it: it asks for nothing outside its folder,
its policy blocks nothing it needs, it explains itself when opened as a
file; the dialogue for 12 with its full-width characters in two cells each,
drawn so from the page's own fonts (saved as a screenshot); and for every
person: the keyboard's way out of the terminal, a phone's width and
rotation, 200% zoom, an input method, the contrast of every text and the
dialogue in the screen-reader tree."""

import io
import json
import os
import unicodedata
import unittest

from PIL import Image
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_driver
from page_driver import (
    CLOSING_LINE, ENGINE, HOOK, WATCH_THE_PAGE, PageTest, chromium_only, text, wait_until,
    with_elapsed_as_shown)

# Where the dialogue's screenshot goes: ZORKAM_SCREENSHOT with the engine's
# name before its extension.
SCREENSHOT = os.environ.get("ZORKAM_SCREENSHOT", "")


class Requests(PageTest):
    """Every request the page and its worker make. In Chromium, from its
    network log, which it writes as it exits, and which holds the requests
    to other hosts too (Chromium's own, which no page started, name no
    initiator); in every engine, from the server's own record."""

    log = os.path.join(page_driver.SCRATCH, "network.json")
    browser_arguments = ("--log-net-log=" + log,)

    def test_page_asks_for_nothing_outside_its_folder(self):
        self.dialogue_for_twelve()
        self.start("-s")
        self.dialogue_for_twelve()
        self.assertIn(page_driver.site_name("zorkam.wasm"), self.server.files_requested(),
                      "the worker's requests reach the server")
        # The icon is the browser's request, not the page's: the server saw it.
        self.assertEqual([], self.server.outside_requests_to_itself())
        if ENGINE != "chromium":
            return  # the other engines' drivers have no network log
        self.browser.quit()  # writes the log; quitting again does nothing
        started = requests_started_by(self.log, "http://127.0.0.1:%d" % self.server.port)
        self.assertIn(self.server.url(page_driver.site_name("zorkam.wasm")), started,
                      "the worker's requests are in the log")
        folder = self.server.url("")
        self.assertEqual([], [url for url in started if not url.startswith(folder)])


def requests_started_by(log_path, origin):
    with open(log_path, encoding="utf-8") as f:
        log = json.load(f)
    start_job = log["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"]
    return [event["params"]["url"] for event in log["events"]
            if event["type"] == start_job and event.get("params", {}).get("initiator") == origin]


class Site(PageTest):
    def test_policy_blocks_nothing_the_page_uses_and_it_throws_nothing(self):
        self.preload(WATCH_THE_PAGE)
        self.open_page()
        self.dialogue_for_twelve()
        # A long run, and a terminal of another size.
        self.start("-s")
        self.type_line("317")
        self.await_text(CLOSING_LINE)
        self.addCleanup(self.browser.set_window_size, *self.window)
        self.browser.set_window_size(700, 600)
        self.type(Keys.ENTER)
        self.await_end()
        self.assertEqual([], self.page_faults())

    def test_opened_as_a_file_the_page_runs_or_says_why_it_cannot(self):
        # Chromium and WebKit load no module script from a file; Firefox
        # loads the page's modules and its worker from the page's folder,
        # and the page runs.
        self.browser.get("file://" + os.path.join(os.path.abspath(page_driver.SITE), "index.html"))
        message = self.browser.find_element(By.ID, "load-failure")
        if ENGINE == "firefox":
            self.await_text(text("prompt"))
            self.assertFalse(message.is_displayed())
            return
        wait_until(message.is_displayed, "the message")
        self.assertIn("web server", message.text)

    def test_a_program_that_cannot_be_loaded_is_reported(self):
        self.server.refuse("zorkam.wasm")
        try:
            self.browser.get(self.server.url())
            wait_until(lambda: any(line.startswith("[zorkam could not be loaded")
                                   for line in self.screen()), "the page's message")
        finally:
            self.server.serve_as_built()
        status = self.browser.find_element(By.ID, "run-status")
        self.assertIn("could not be loaded", status.text)
        self.assertEqual({"ja", "en"}, {span.get_attribute("lang")
                                        for span in status.find_elements(By.TAG_NAME, "span")})

    def test_dialogue_for_twelve_with_full_width_characters_in_two_cells(self):
        self.dialogue_for_twelve()
        cells = self.browser.execute_script(page_driver.CELLS_OF + """
            return cellsOf(zorkamPage().terminal).rows;""")
        checked = set()
        for row in cells:
            row_cells = row[1:].split("\x1f")
            for x, cell in enumerate(row_cells):
                chars, width = cell.rsplit("/", 1)
                if not chars:
                    continue
                wide = unicodedata.east_asian_width(chars) in ("W", "F")
                self.assertEqual(width, "2" if wide else "1", chars)
                if wide:
                    self.assertEqual(row_cells[x + 1], "/0", chars)
                checked.add(chars)
        # ゾ, the full-width colon, digit and equals sign; × is ambiguous and
        # takes one cell, as at Linux terminals.
        self.assertTrue({"ゾ", "：", "１", "＝", "×"} <= checked)

    def test_each_character_is_drawn_in_its_cells_from_the_pages_fonts(self):
        # From the screenshot: a blank cell is drawn as the background only,
        # so that no character is drawn wider than its cells (× drawn wide
        # covers the blank after it); × and each full-width character are
        # drawn within their cells. The page's fonts are what the engine
        # drew from: the face of × loads only when an engine takes × from it.
        self.dialogue_for_twelve()
        wait_until(lambda: "該当：3 × 4" in self.browser.execute_script(
            "return document.querySelector('.xterm-rows').textContent;"), "the rows drawn")
        self.browser.execute_async_script(
            "document.fonts.ready.then(() => requestAnimationFrame(() => "
            "requestAnimationFrame(arguments[0])));")
        screen = self.browser.execute_script(DRAWN_CELLS)
        self.assertTrue(screen["font"].startswith('"Zorkam Gothic"'), screen["font"])
        png = self.browser.get_screenshot_as_png()
        if SCREENSHOT:
            with open(engine_named(SCREENSHOT), "wb") as f:
                f.write(png)
        image = Image.open(io.BytesIO(png)).convert("RGB")
        scale = image.width / screen["viewportWidth"]
        background = tuple(screen["background"])

        def inked(column, row, cells=1):
            """Whether the cells from `column` on are drawn other than the
            background, a pixel in from each edge."""
            top, height = screen["rows"][row]["top"], screen["rows"][row]["height"]
            left = screen["left"] + column * screen["cellWidth"]
            box = [round(v * scale) for v in (left + 1, top + 1,
                                              left + cells * screen["cellWidth"] - 1,
                                              top + height - 1)]
            return any(max(abs(a - b) for a, b in zip(pixel, background)) > 24
                       for pixel in image.crop(box).getdata())

        blank, signs, wide = [], 0, 0
        for y, row in enumerate(screen["rows"]):
            for x, (chars, width) in enumerate(row["cells"]):
                if (x, y) == tuple(screen["cursor"]):
                    continue  # the cursor is drawn on its cell
                if width == 0:
                    continue  # the right half of a full-width character
                if not chars.strip():
                    if inked(x, y):
                        blank.append("row %d, column %d, after %r" % (
                            y, x, "".join(c for c, _ in row["cells"][:x]).rstrip()))
                    continue
                self.assertTrue(inked(x, y, width), "%r in row %d, column %d" % (chars, y, x))
                signs += chars == "×"
                wide += width == 2
        self.assertEqual([], blank, "blank cells drawn on")
        self.assertEqual(2, signs, "the ×s of the dialogue")
        self.assertGreater(wide, 20, "full-width characters among those drawn")
        faces = self.browser.execute_script(
            "return [...document.fonts].filter((f) => f.family.includes('Zorkam Gothic'))"
            ".map((f) => [f.unicodeRange, f.status]);")
        self.assertEqual(2, len(faces), faces)
        self.assertTrue(all(status == "loaded" for _, status in faces), faces)

    def test_keyboard_leaves_the_terminal_with_escape_and_comes_back(self):
        active = lambda: self.browser.switch_to.active_element  # noqa: E731
        self.assertIn("xterm-helper-textarea", active().get_attribute("class"))
        self.type(Keys.ESCAPE)
        self.assertEqual("run-plain", active().get_attribute("id"))
        self.type(Keys.TAB)
        self.assertEqual("run-verbose", active().get_attribute("id"))
        self.keys().key_down(Keys.SHIFT).send_keys(Keys.TAB).send_keys(Keys.TAB).key_up(
            Keys.SHIFT).perform()
        self.assertIn("xterm-helper-textarea", active().get_attribute("class"))
        # Escape left nothing in the line: the dialogue goes on.
        self.type_line("12")
        self.await_text(CLOSING_LINE)

    @chromium_only("an input method's composition (Input.imeSetComposition)")
    def test_input_method_composes_full_width_digits(self):
        # Chromium's emulation of an input method: the text is composed,
        # then committed, as a Japanese one does with 12 in full-width mode.
        for composed in ("１", "１２"):
            self.browser.execute_cdp_cmd("Input.imeSetComposition", {
                "text": composed, "selectionStart": len(composed), "selectionEnd": len(composed)})
        self.browser.execute_cdp_cmd("Input.insertText", {"text": "１２"})
        self.type(Keys.ENTER)
        self.await_text(CLOSING_LINE)
        self.type(Keys.ENTER)
        self.await_end()
        self.assert_run_shows(0, "１２\n")

    def test_zoom_of_200_percent_cuts_nothing_off(self):
        # A desktop window of 1280 px at 200%: 640 px of CSS width.
        self.zoom(640, 400, 2)
        self.open_page()
        self.dialogue_for_twelve()
        self.assertTrue(self.browser.execute_script(PAGE_FITS))

    def test_contrast_of_every_text(self):
        self.dialogue_for_twelve()
        contrasts = self.browser.execute_script(CONTRASTS)
        self.assertTrue(any(where.startswith("terminal ") for _, where in contrasts),
                        "the terminal's text is among those checked")
        for ratio, where in contrasts:
            self.assertGreaterEqual(ratio, 4.5, where)

    def test_dialogue_is_in_the_screen_reader_tree_and_announced(self):
        # The program's lines, each said once and in order, the prompt when
        # the program waits at it; what is typed the screen reader echoes.
        self.browser.execute_script(WATCH_ANNOUNCEMENTS)
        self.dialogue_for_twelve()
        self.assert_announced(12, after_prompt=True)
        lines = ("該当：2 × 6", "2個の該当がありました。", CLOSING_LINE)

        def tree_holds_lines():
            tree = self.browser.execute_cdp_cmd("Accessibility.getFullAXTree", {})
            names = [node.get("name", {}).get("value", "") for node in tree["nodes"]]
            return all(any(line in name for name in names) for line in lines)

        # Only Chromium's DevTools show the tree (Accessibility.getFullAXTree);
        # every engine shows what is announced, above.
        if ENGINE == "chromium":
            wait_until(tree_holds_lines, "the dialogue in the screen-reader tree")

    def test_runs_of_dots_are_not_read_out_and_the_lines_after_them_are(self):
        # 20: runs of 20 to 220 dots, shorter than the screen; 317: one of
        # 318^2 dots, longer than the terminal keeps. The announcer's live
        # region is the same one all along: a region made anew is one that
        # no screen reader watches yet.
        self.browser.execute_script(WATCH_ANNOUNCEMENTS)
        for number in (20, 317):
            with self.subTest(number=number):
                self.browser.execute_script("window.announced.length = 0;")
                self.start("-s")
                self.type_line(str(number))
                self.await_text(CLOSING_LINE)
                self.type(Keys.ENTER)
                self.await_end()
                self.assert_announced(number, verbose=True)
        self.assertTrue(self.browser.execute_script(
            "return document.querySelector('#terminal [aria-live]') === window.announcer;"))

    def assert_announced(self, number, verbose=False, after_prompt=False):
        """What was said is the run's dialogue line by line, without its
        dots; `after_prompt`: from the line after the prompt on."""
        announced = self.browser.execute_script("return window.announced;")
        dialogue = with_elapsed_as_shown(page_driver.expected_dialogue(number, verbose),
                                         announced)
        # The prompt is said when the program waits there.
        dialogue = dialogue.replace(text("prompt"), text("prompt") + "\n")
        lines = [line.replace("\t", " ") for line in dialogue.split("\n")]
        lines = [line.replace(".", "") if verbose else line for line in lines]
        expected = [line for line in lines if line.strip()]
        if after_prompt:
            expected = expected[expected.index(text("prompt")) + 1:]
        self.assertEqual(expected, announced)


# Keeps each line said in the page's live region, in window.announced.
WATCH_ANNOUNCEMENTS = """
window.announced = [];
window.announcer = document.querySelector('#terminal [aria-live]');
new MutationObserver((changes) => {
  for (const change of changes) {
    for (const node of change.addedNodes) window.announced.push(node.textContent);
  }
}).observe(window.announcer, {childList: true});
"""


def engine_named(path):
    root, extension = os.path.splitext(path)
    return "%s-%s%s" % (root, ENGINE, extension)


# The terminal's rows on the screen: where each is, its cells (characters
# and width), where the cursor is, and the colours and font they are drawn
# with; in CSS pixels of the viewport.
DRAWN_CELLS = HOOK + """
const terminal = zorkamPage().terminal, buffer = terminal.buffer.active;
const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
const rowElements = document.querySelector('.xterm-rows').children;
const rows = [];
for (let y = 0; y < terminal.rows; ++y) {
  const line = buffer.getLine(buffer.viewportY + y);
  const box = rowElements[y].getBoundingClientRect();
  const cells = [];
  for (let x = 0; x < terminal.cols; ++x) {
    const cell = line.getCell(x);
    cells.push([cell.getChars(), cell.getWidth()]);
  }
  rows.push({top: box.top, height: box.height, cells});
}
const hex = terminal.options.theme.background;
return {
  rows, left: screen.left, cellWidth: screen.width / terminal.cols,
  cursor: [buffer.cursorX, buffer.baseY + buffer.cursorY - buffer.viewportY],
  background: [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)),
  font: getComputedStyle(rowElements[0]).fontFamily,
  viewportWidth: window.innerWidth,
};
"""


# The lowest contrast of each text against the background it is drawn on:
# every element with text of its own, the terminal's rows included.
CONTRASTS = """
function rgb(color) {
  const m = color.match(/rgba?\\(([\\d.]+), ([\\d.]+), ([\\d.]+)(?:, ([\\d.]+))?\\)/);
  return m ? {r: +m[1], g: +m[2], b: +m[3], a: m[4] === undefined ? 1 : +m[4]} : null;
}
function luminance(c) {
  const channel = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
function background(element) {
  for (let e = element; e; e = e.parentElement) {
    const c = rgb(getComputedStyle(e).backgroundColor);
    if (c && c.a > 0) return c;
  }
  return {r: 255, g: 255, b: 255, a: 1};
}
const results = [];
for (const element of document.querySelectorAll('body *')) {
  const own = [...element.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
  if (!own || !element.getClientRects().length) continue;
  if (element.closest('.xterm-accessibility-tree, .live-region, noscript')) continue;
  const fg = rgb(getComputedStyle(element).color), bg = background(element);
  const [hi, lo] = [luminance(fg), luminance(bg)].sort((a, b) => b - a);
  const where = element.closest('.xterm-rows') ? 'terminal' : element.tagName;
  results.push([(hi + 0.05) / (lo + 0.05), where + ' ' + element.textContent.slice(0, 40)]);
}
return results;
"""


# Whether the page is as wide as its viewport, the terminal within it.
PAGE_FITS = """
const root = document.documentElement, terminal = document.querySelector('.xterm-screen');
return root.scrollWidth <= root.clientWidth &&
       terminal.getBoundingClientRect().right <= root.clientWidth;
"""


@chromium_only("a phone's device metrics and touch (Emulation.setDeviceMetricsOverride)")
class Phone(PageTest):
    """A phone in Chromium's emulation: 320 px wide, touch, rotated."""

    def setUp(self):
        self.emulate(320, 568)
        super().setUp()

    def emulate(self, width, height, scale=2):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})

    def page_fits(self):
        return self.browser.execute_script(PAGE_FITS)

    def columns(self):
        return self.browser.execute_script(HOOK + "return zorkamPage().terminal.cols;")

    def test_nothing_is_cut_off_at_320_px_and_the_terminal_reflows_on_rotation(self):
        self.dialogue_for_twelve()
        self.assertTrue(self.page_fits())
        upright = self.columns()
        lines = self.screen()
        self.emulate(568, 320)
        wait_until(lambda: self.columns() > upright, "the terminal to widen")
        self.await_shown()
        self.assertTrue(self.page_fits())
        # Reflowed: the same lines, each now on fewer rows.
        self.assertEqual(lines, self.screen())

    def test_tapping_the_terminal_opens_the_keyboard(self):
        self.type(Keys.ESCAPE)  # the focus leaves the terminal first
        box = self.browser.find_element(By.ID, "terminal").rect
        point = {"x": box["x"] + box["width"] / 2, "y": box["y"] + box["height"] / 2}
        for kind, points in (("touchStart", [point]), ("touchEnd", [])):
            self.browser.execute_cdp_cmd("Input.dispatchTouchEvent",
                                         {"type": kind, "touchPoints": points})
        # The keyboard opens for the focused text area that takes the keys.
        wait_until(lambda: "xterm-helper-textarea" in
                   self.browser.switch_to.active_element.get_attribute("class"),
                   "the terminal's focus")



if __name__ == "__main__":
    unittest.main()
