"""The page as a server gives it: files named by their content, each one
the page loads; a file missing or sent with the wrong type, said as what
failed and what to do, in both languages; a run after a failed load that
loads the program again; and the header form of the page's policy that the
README gives hosts."""

import contextlib
import hashlib
import os
import itertools
import re
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_driver
from page_driver import CLOSING_LINE, PageTest, text, wait_until

# Words of the runtime that a visitor must never be shown for a failed load.
RUNTIME_WORDS = ("magic word", "ASSERTIONS", "CompileError", "TypeError", "NetworkError",
                 "Failed to fetch", "opened as a file", "ファイルとして開く")

# Whether the page's terminal is drawn in every face of the page's font
# (Firefox quotes the family's name).
FACES_LOADED = """
const faces = [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'Zorkam Gothic');
return document.fonts.status === 'loaded' && faces.length > 0 &&
    faces.every((f) => f.status === 'loaded');
"""


class FailingServer(PageTest):
    """Tests that open the page themselves, once they have told the server
    what to do."""

    def setUp(self):
        self.addCleanup(self.server.serve_as_built)

    @contextlib.contextmanager
    def served_failing(self, name, how):
        """The server answers 404 for `name`, or sends it as the type `how`."""
        if how == "404":
            self.server.refuse(name)
        else:
            self.server.types[name] = how
        try:
            yield
        finally:
            self.server.serve_as_built()


class Loading(FailingServer):
    def load_failure_lines(self):
        """The page's lines of the last failed load: Japanese, English."""
        lines = self.screen()
        starts = [i for i, line in enumerate(lines) if line.startswith("[zorkam を読み込めませんでした")]
        if not starts or starts[-1] + 1 >= len(lines):
            return None
        return lines[starts[-1]], lines[starts[-1] + 1]

    def test_every_file_but_the_page_is_named_by_its_content(self):
        # A whole run from a sub-path, so that the worker has loaded all.
        self.open_page()
        self.dialogue_for_twelve()
        served = set(self.server.files_requested())
        self.assertIn("index.html", served)
        loaded = served - {"index.html"}
        self.assertTrue({"zorkam.js", "zorkam.wasm", "xterm.mjs", "page.js", "program_worker.js",
                         "style.css", "zorkam-gothic.woff2"} <=
                        {page_driver.plain_name(name) for name in loaded}, sorted(loaded))
        for name in sorted(loaded):
            with self.subTest(name):
                named = page_driver.HASHED_NAME.match(name)
                self.assertIsNotNone(named, "the name carries no hash")
                with open(os.path.join(page_driver.SITE, name), "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
                self.assertEqual(digest[:len(named["hash"])], named["hash"])

    def test_a_run_after_a_failed_load_loads_the_program_again(self):
        # The visitor's network fails, then works again; Enter, as the page
        # says, runs zorkam again, and the program loads. It fails for the
        # first run, or for the worker started ahead of the next one.
        for name, when in itertools.product(("zorkam.wasm", "zorkam.js"), ("first", "next")):
            with self.subTest(file=name, run=when):
                self.server.serve_as_built()
                if when == "first":
                    self.server.refuse(name)
                    self.browser.get(self.server.url())
                else:
                    self.open_page()
                    self.type_line("12")
                    self.await_text(CLOSING_LINE)
                    self.server.refuse(name)
                    self.type(Keys.ENTER)
                    self.await_end()
                    # The next run's worker has failed, most likely before
                    # the run begins.
                    wait_until(lambda: self.server.refused[name] < page_driver.ALWAYS,
                               "the worker's request")
                    time.sleep(0.5)
                    self.type(Keys.ENTER)
                wait_until(self.load_failure_lines, "the failure's lines")
                self.server.serve_as_built()
                self.type(Keys.ENTER)
                self.await_text(text("prompt"))
                self.dialogue_for_twelve()
                self.assert_run_shows(12, "12\n")

    def test_failed_loads_name_the_file_and_what_the_server_did(self):
        # (file, how the server fails it, what the page must say of it)
        cases = [
            ("zorkam.wasm", "404", ["HTTP 404"]),
            ("zorkam.js", "404", ["HTTP 404"]),
            ("zorkam.wasm", "application/octet-stream", ["application/octet-stream", "application/wasm"]),
        ]
        for name, how, said in cases:
            with self.subTest(file=name, served=how), self.served_failing(name, how):
                self.browser.get(self.server.url())
                lines = wait_until(self.load_failure_lines, "the failure's lines")
                status = self.browser.find_element(By.ID, "run-status")
                languages = {span.get_attribute("lang"): span.text
                             for span in status.find_elements(By.TAG_NAME, "span")}
                self.assertEqual(list(lines), [
                    "[%s]" % languages["ja"], "[%s]" % languages["en"]])
                self.assert_says(languages, page_driver.site_name(name), said, "Enter")

    def test_a_page_that_cannot_start_names_the_file_and_what_the_server_did(self):
        # (file, how the server fails it, what the page must say, whether
        # it can name the file: without the modules that find out, the
        # page says what the host can check)
        cases = [
            ("xterm.mjs", "application/octet-stream", ["application/octet-stream", "text/javascript"], True),
            ("xterm.mjs", "404", ["HTTP 404"], True),
            ("line_discipline.js", "404", ["HTTP 404"], True),
            ("program_messages.js", "404", ["text/javascript"], False),
        ]
        for name, how, said, named in cases:
            with self.subTest(file=name, served=how), self.served_failing(name, how):
                self.browser.get(self.server.url())
                message = self.browser.find_element(By.ID, "server-failure")
                file = page_driver.site_name(name) if named else "text/javascript"
                wait_until(lambda: message.is_displayed() and file in message.text, "the page's message")
                self.assertFalse(self.browser.find_element(By.ID, "load-failure").is_displayed())
                languages = {span.get_attribute("lang"): span.text
                             for span in message.find_elements(By.TAG_NAME, "span")}
                self.assert_says(languages, file, said, "再読み込み")

    def assert_says(self, languages, file, said, again):
        """Each language names the file and what the server did, none of
        the runtime's words; the Japanese says how to try again."""
        self.assertEqual({"ja", "en"}, set(languages))
        for lang, words in languages.items():
            for fact in [file] + said:
                self.assertIn(fact, words, lang)
            for word in RUNTIME_WORDS:
                self.assertNotIn(word, words, lang)
        self.assertIn(again, languages["ja"])
        self.assertRegex(languages["ja"], "[ぁ-んァ-ン]", "the Japanese is Japanese")

    def test_the_policy_as_the_readme_gives_it_for_a_header_blocks_nothing(self):
        with open(os.path.join(page_driver.SOURCE, "README.md"), encoding="utf-8") as f:
            header = re.search(r"^ +Content-Security-Policy: (.+)$", f.read(), re.M)
        self.assertIsNotNone(header, "README.md gives the header")
        self.server.headers["Content-Security-Policy"] = header[1]
        self.preload(page_driver.WATCH_THE_PAGE)
        self.open_page()
        self.dialogue_for_twelve()
        self.assertEqual([], self.page_faults())


class Reloading(FailingServer):
    def test_a_file_that_failed_loads_when_the_page_is_reloaded(self):
        # The page says that reloading tries again: each file is fetched
        # again (an engine may keep a failed preload for good). A browser of
        # its own, which has fetched no file yet: Firefox keeps a font it
        # has loaded, and asks for it no more.
        # (file, what shows that the reload loaded it)
        cases = [
            ("zorkam-gothic.woff2", "every face of the page's font loaded",
             lambda: self.browser.execute_script(FACES_LOADED)),
            ("xterm.mjs", "the prompt", lambda: text("prompt") in "\n".join(self.screen())),
        ]
        for name, what, loaded in cases:
            with self.subTest(file=name):
                with self.served_failing(name, "404"):
                    self.browser.get(self.server.url())
                    wait_until(lambda: self.server.refused[name] < page_driver.ALWAYS,
                               "the request for %s" % name)
                self.browser.refresh()
                wait_until(loaded, what)


if __name__ == "__main__":
    unittest.main()
