"""Every case of tests/dialogue_cases.txt that holds at the page: its
command typed on the page's command line, its input typed at the prompt,
one more line once the closing text shows, and the screen then, cell by
cell, the dialogue that the expected texts give for the case's number."""

import os
import subprocess
import unittest

from selenium.webdriver.common.keys import Keys

from page_driver import CLOSING_LINE, SCRATCH, SOURCE, PageTest

LONGEST_LINE = 4095  # what the page keeps of a typed line, as a terminal does


def shell(script, *arguments):
    """The output of `script` with tests/support/dialogue_cases.sh sourced,
    which makes the copies of a long input in the test's folder, `work`."""
    command = '. "%s/tests/support/dialogue_cases.sh"; %s' % (SOURCE, script)
    return subprocess.run(["bash", "-c", command, "bash", *arguments], check=True,
                          env=dict(os.environ, work=SCRATCH),
                          capture_output=True).stdout.decode()


def page_cases():
    """(name, arguments, verbose, number, input) of every row for the page."""
    rows = shell('row() { printf "%s\\t%s\\t%s\\t%s\\t%s\\n" "$1" "$2" "$3" "$4" "${*:5}"; }; '
                 'for_each_dialogue_case page row')
    cases = []
    for row in rows.splitlines():
        name, sweep, number, notation, arguments = row.split("\t")
        cases.append((name, arguments, sweep == "verbose", int(number), notation))
    return cases


def typing_of(notation):
    """What typing the input sends the terminal, and what the terminal
    echoes of it: each line's first 4095 characters and its end; Ctrl-D,
    the end of input, shows nothing."""
    sent, echo = "", ""
    for key in shell('case_keys "$1"', notation).splitlines():
        kind, _, characters = key.partition(" ")
        if kind == "text":
            sent += characters
            kept = len(echo) - (echo.rfind("\n") + 1)
            echo += characters[:max(0, LONGEST_LINE - kept)]
        elif kind == "enter":
            sent += "\r"
            echo += "\n"
        elif kind == "end":
            sent += "\x04"
    return sent, echo


class DialogueCases(PageTest):
    def test_every_case_for_the_page(self):
        cases = page_cases()
        self.assertGreater(len(cases), 0, "no row of the table holds at the page")
        for name, arguments, verbose, number, notation in cases:
            with self.subTest(name):
                self.start(arguments)
                sent, echo = typing_of(notation)
                # Typed at once, so that its echo comes before the program
                # answers, whatever the machine's load.
                self.paste(sent)
                self.await_text(CLOSING_LINE)
                self.type(Keys.ENTER)
                self.assertIn("exit status 0", self.await_end())
                self.assert_run_shows(number, echo, arguments, verbose)


if __name__ == "__main__":
    unittest.main()
