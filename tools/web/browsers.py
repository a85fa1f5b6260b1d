"""The page in a browser, for its tests (tests/web/) and its figures
(tools/bench/page.py): the site served from a local server that records
every request, and a headless browser of one of the three engines that
visitors use, each from Debian's own packages:

  chromium  Chromium through chromedriver, driven by Selenium;
  webkit    WebKitGTK's MiniBrowser through WebKitWebDriver, driven by
            Selenium; it has no headless mode, and draws on an X server of
            its own (Xvfb);
  firefox   Firefox ESR over WebDriver BiDi, through the small Node driver
            tools/web/firefox/firefox_driver.mjs (Debian has no
            geckodriver, and its Selenium no BiDi client), behind an object
            with the few methods of Selenium's driver that the tests use.

Every browser has `engine`, its name, and `key_chain()`, a chain of key
presses with Selenium's ActionChains methods (key_down, key_up, send_keys,
perform) and its keys (selenium.webdriver.common.keys.Keys).

Run with Debian's own /usr/bin/python3, for which python3-selenium is
installed.
"""

import base64
import http.server
import json
import os
import re
import subprocess
import threading
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.remote.remote_connection import RemoteConnection
from selenium.webdriver.webkitgtk.service import Service as WebKitService

ENGINES = ("chromium", "webkit", "firefox")
# The site's folder on the server: the page must work under any sub-path.
PREFIX = "/zorkam site/"
# Long enough for a loaded machine, where WebKit draws a long run ten times
# slower than Chromium; a wait ends as soon as its condition holds.
PATIENCE = float(os.environ.get("ZORKAM_TEST_PATIENCE", "60"))
# The Node driver of Firefox, where the build installed it with its
# dependency (tests/web/CMakeLists.txt).
FIREFOX_DRIVER = os.environ.get("ZORKAM_FIREFOX_DRIVER", "")

# The page's hook for tests and figures: its terminal, whose buffer holds
# the screen, and its output, which tells when all it was given is shown.
# A script that may run before the page's modules have reaches them
# through zorkamPage(), which is {} until then; one that runs in a loaded
# page may read window.zorkamPage itself.
HOOK = "function zorkamPage() { return window.zorkamPage || {}; }\n"

# The name of the script that the server adds to the page when asked to:
# its first script, run before the page's own.
PRELOAD = "zorkam-test-preload.js"


# A file of the site named by its content, NAME.HASH.EXT
# (tools/web/name_by_content.py).
HASHED_NAME = re.compile(r"^(?P<stem>.+)\.(?P<hash>[0-9a-f]{16})\.(?P<extension>[^./]+)$")
# As many requests as a test makes, and more.
ALWAYS = 1 << 30


def plain_name(name):
    """The site's file `name` as the page's sources name it, without the
    hash of its content."""
    match = HASHED_NAME.match(name)
    return "%s.%s" % (match["stem"], match["extension"]) if match else name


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


class SiteServer:
    """Serves a site under PREFIX on 127.0.0.1 and acts as the browser's
    proxy for every other host, answering those with 403. Every request is
    kept, as (method, URL), so that one can tell whether the page asked for
    anything outside its folder. A test may hold back, refuse or mistype a
    file, named as the sources name it (plain_name).

    `preload` (JavaScript, empty for none) is served as PRELOAD and named in
    index.html as its first script, right after its policy: the one way to
    run a script before the page's own that every engine's driver has."""

    def __init__(self, site):
        self.requests = []
        self.held = {}  # file name: an Event that lets its answer go
        self.refused = {}  # file name: how many more requests are answered with 404
        self.types = {}  # file name: the type it is sent with instead of its own
        self.headers = {}  # header: value, sent with every file
        self.preload = ""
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

            def send_bytes(self, data, content_type):
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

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
                if server.preload and name == PRELOAD:
                    return self.send_bytes(server.preload.encode(), "text/javascript")
                if server.preload and name in ("", "index.html"):
                    with open(os.path.join(site, "index.html"), "rb") as f:
                        return self.send_bytes(with_preload(f.read()), "text/html")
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

    def requests_to_itself(self):
        """The requests this server had as a web server, not as a proxy."""
        return [r for r in self.requests if r[1].startswith("/")]

    def outside_requests_to_itself(self):
        """The requests this server had as a web server for anything but a
        file in the site's folder."""
        inside = urllib.parse.quote(PREFIX)
        return [r for r in self.requests_to_itself() if not r[1].startswith(inside)]

    def files_requested(self):
        """The names of the site's files asked for, sorted, once each, as
        served (named by their content)."""
        inside = urllib.parse.quote(PREFIX)
        return sorted({urllib.parse.unquote(path[len(inside):])
                       for _, path in self.requests_to_itself() if path.startswith(inside)})

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def with_preload(page):
    """index.html with PRELOAD as its first script, after its policy."""
    script = ('<script src="%s"></script>\n' % PRELOAD).encode()
    policy = page.find(b'http-equiv="Content-Security-Policy"')
    at = page.index(b">", policy) + 1 if policy >= 0 else page.index(b"<head>") + len(b"<head>")
    if page[at:at + 1] == b"\n":
        at += 1
    return page[:at] + script + page[at:]


def start_browser(engine, proxy_port, width=1000, height=800, extra=()):
    """A headless browser of `engine` whose viewport is about width x
    height, every host but the loopback sent to the proxy on `proxy_port`.
    `extra` are Chromium's command-line arguments, for it alone."""
    if engine == "chromium":
        return start_chromium(proxy_port, width, height, extra)
    if engine == "webkit":
        return start_webkit(proxy_port, width, height)
    if engine == "firefox":
        return FirefoxBrowser(proxy_port, width, height)
    raise ValueError("no engine %r: one of %s" % (engine, ", ".join(ENGINES)))


class SeleniumKeys:
    def key_chain(self):
        return ActionChains(self)


class ChromiumBrowser(SeleniumKeys, webdriver.Chrome):
    engine = "chromium"


class WebKitBrowser(SeleniumKeys, webdriver.Remote):
    """A session of WebKitWebDriver (`service`), which starts MiniBrowser
    on an X server of its own (`display`); both end with it."""

    engine = "webkit"
    service = None
    display = None

    def quit(self):
        try:
            super().quit()
        finally:
            end_webkit(self.service, self.display)
            self.service = self.display = None


def start_chromium(proxy_port, width, height, extra):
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
    return ChromiumBrowser(service=Service("/usr/bin/chromedriver"), options=options)


# How long WebKit may take to open a session, and how many tries it gets.
# A session that has not opened by then is ended and tried again: its
# browser may have died as it started, which the driver never notices.
WEBKIT_SESSION_PATIENCE = 30
WEBKIT_SESSION_TRIES = 3


class VirtualDisplay:
    """An X server of its own (Xvfb), on a display number that it picks
    itself, so that many may start side by side."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            self.process.wait()
            raise RuntimeError("Xvfb did not start (status %s)" % self.process.returncode)
        self.name = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait(PATIENCE)


def start_webkit(proxy_port, width, height):
    options = webdriver.WebKitGTKOptions()
    options.binary_location = "/usr/lib/%s/webkit2gtk-4.1/MiniBrowser" % multiarch()
    # Arguments given replace the driver's own, and without this one the
    # session never starts.
    options.add_argument("--automation")
    # Selenium's legacy empty version fails "to match capabilities".
    options._caps.pop("version", None)
    # Every command is bounded, so that a session that stops answering
    # fails the test; a script's own time-out is shorter.
    RemoteConnection.set_timeout(2 * PATIENCE)
    # The driver starts the browser with its own environment. The proxy is
    # the environment's, which WebKit's network process reads as it
    # starts: with WebDriver's proxy capability instead, MiniBrowser now
    # and then died of a segmentation fault as the session opened, and the
    # driver waited for it for good (4 of about 60 sessions started four
    # at a time on two cores; none of 80 with the environment's).
    environment = dict(os.environ, http_proxy="http://127.0.0.1:%d" % proxy_port,
                       https_proxy="http://127.0.0.1:%d" % proxy_port, no_proxy="127.0.0.1",
                       # No accessibility bus here: GTK would wait for one,
                       # up to 25 s a try.
                       NO_AT_BRIDGE="1")
    for _ in range(WEBKIT_SESSION_TRIES):
        # WebKitGTK has no headless mode: its browser draws on an X server.
        display = VirtualDisplay()
        service = WebKitService("/usr/bin/WebKitWebDriver",
                                log_path=os.environ.get("ZORKAM_WEBKIT_LOG", os.devnull),
                                env=dict(environment, DISPLAY=display.name))
        service.start()
        opened = []
        session = threading.Thread(target=open_webkit_session,
                                   args=(service.service_url, options, opened), daemon=True)
        session.start()
        session.join(WEBKIT_SESSION_PATIENCE)
        if opened and isinstance(opened[0], WebKitBrowser):
            browser = opened[0]
            browser.service, browser.display = service, display
            browser.set_window_size(width, height)
            return browser
        if opened:  # failed, not hung: no new try mends that
            end_webkit(service, display)
            raise opened[0]
        # Ending the driver ends the request that waits for it.
        end_webkit(service, display)
        session.join(PATIENCE)
    raise RuntimeError("WebKit opened no session in %d tries of %d s" % (
        WEBKIT_SESSION_TRIES, WEBKIT_SESSION_PATIENCE))


def open_webkit_session(url, options, opened):
    """Appends to `opened` the session opened, or what failed: a session
    ended because it took too long fails as its driver goes."""
    try:
        opened.append(WebKitBrowser(command_executor=url, options=options))
    except Exception as failure:
        opened.append(failure)


def end_webkit(service, display):
    try:
        if service is not None:
            service.stop()
    finally:
        if display is not None:
            display.close()


def multiarch():
    return subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], check=True,
                          capture_output=True, text=True).stdout.strip()


# --- Firefox ----------------------------------------------------------------


class FirefoxBrowser:
    """Firefox through tools/web/firefox/firefox_driver.mjs, with the part
    of Selenium's driver that the tests use: scripts run as Selenium runs
    them (the text is a function's body, its arguments `arguments`, an
    asynchronous one's last argument the function that ends it), elements
    found by id, tag or CSS selector, the active element, keys, the window's
    size and screenshots."""

    engine = "firefox"

    def __init__(self, proxy_port, width, height):
        if not FIREFOX_DRIVER:
            raise RuntimeError("ZORKAM_FIREFOX_DRIVER names no Firefox driver")
        self.process = subprocess.Popen(
            [os.environ.get("ZORKAM_NODE", "node"), FIREFOX_DRIVER, str(width), str(height), str(proxy_port)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.next_id = 0
        first = self.process.stdout.readline()
        if not first:
            raise RuntimeError("the Firefox driver ended before Firefox started")
        self.switch_to = ActiveElement(self)

    def call(self, op, **arguments):
        self.next_id += 1
        self.process.stdin.write(json.dumps(dict(arguments, id=self.next_id, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox driver ended")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError("Firefox: %s: %s" % (op, answer["error"]))
        return answer["value"]

    # Selenium's driver, the part used.

    def get(self, url):
        self.call("goto", url=url)

    def execute_script(self, script, *args):
        return self.call("evaluate", expression="(function () {\n%s\n}).apply(window, %s)" % (
            script, json.dumps(list(args))))

    def execute_async_script(self, script, *args):
        return self.call("evaluate", expression=(
            "new Promise((resolve) => (function () {\n%s\n}).apply(window, %s.concat([resolve])))"
            % (script, json.dumps(list(args)))))

    def set_script_timeout(self, seconds):
        self.call("scriptTimeout", ms=int(seconds * 1000))

    def find_element(self, by, value):
        return Element(self, locator(by, value) + "[0]")

    def find_elements(self, by, value):
        return elements_of(self, locator(by, value))

    def refresh(self):
        self.call("reload")

    def set_window_size(self, width, height):
        self.call("viewport", width=width, height=height)

    def set_viewport(self, width, height, scale):
        """width x height CSS pixels, each `scale` device pixels."""
        self.call("viewport", width=width, height=height, scale=scale)

    def get_screenshot_as_png(self):
        return base64.b64decode(self.call("screenshot"))

    def quit(self):
        if self.process.poll() is None:
            try:
                self.call("close")
            finally:
                self.process.stdin.close()
                self.process.wait(PATIENCE)

    def key_chain(self):
        return FirefoxKeys(self)


def locator(by, value, within="document"):
    """A script's expression for the elements found as Selenium finds them."""
    if by == "id":
        return "[%s.querySelector('#' + CSS.escape(%s))].filter(Boolean)" % (
            within, json.dumps(value))
    if by == "tag name":
        return "[...%s.getElementsByTagName(%s)]" % (within, json.dumps(value))
    if by == "css selector":
        return "[...%s.querySelectorAll(%s)]" % (within, json.dumps(value))
    raise ValueError("no way to find elements %r" % by)


def elements_of(browser, expression):
    count = browser.execute_script("return %s.length;" % expression)
    return [Element(browser, "%s[%d]" % (expression, i)) for i in range(count)]


class Element:
    """An element, found again by its expression whenever it is used."""

    def __init__(self, browser, expression):
        self.browser = browser
        self.expression = "(%s)" % expression
        if not browser.execute_script("return %s !== undefined;" % self.expression):
            raise LookupError("no element %s" % expression)

    def run(self, body):
        return self.browser.execute_script("const e = %s;\n%s" % (self.expression, body))

    def click(self):
        self.browser.call("click", expression=self.expression)

    @property
    def text(self):
        return self.run("return e.innerText.trim();")

    @property
    def rect(self):
        return self.run("const r = e.getBoundingClientRect();"
                        "return {x: r.x, y: r.y, width: r.width, height: r.height};")

    def is_displayed(self):
        return self.run("return e.getClientRects().length > 0 && "
                        "getComputedStyle(e).visibility !== 'hidden';")

    def get_attribute(self, name):
        return self.run("const n = %s; return e.hasAttribute(n) ? e.getAttribute(n) : "
                        "(n in e && e[n] !== null ? String(e[n]) : null);" % json.dumps(name))

    @property
    def aria_role(self):
        """The role that the browser computes for the element ("" for
        none), as Selenium's."""
        return next((role for role, is_it in zip(ARIA_ROLES, self.accessible(
            [{"role": role} for role in ARIA_ROLES])) if is_it), "")

    @property
    def accessible_name(self):
        """The name that the browser computes for the element, as
        Selenium's: of the texts that a name is made of, the one that the
        browser confirms ("" if it confirms none)."""
        names = self.run(NAME_CANDIDATES)
        return next((name for name, is_it in zip(names, self.accessible(
            [{"name": name} for name in names])) if is_it), "")

    def accessible(self, locators):
        return self.browser.call("accessible", expression=self.expression, locators=locators)

    def find_element(self, by, value):
        return Element(self.browser, locator(by, value, self.expression) + "[0]")

    def find_elements(self, by, value):
        return elements_of(self.browser, locator(by, value, self.expression))


# Every role of WAI-ARIA 1.2 that an element can have, with generic and
# none: each one Firefox's accessibility tree is asked whether the element has.
ARIA_ROLES = (
    "alert", "alertdialog", "application", "article", "banner", "blockquote", "button",
    "caption", "cell", "checkbox", "code", "columnheader", "combobox", "complementary",
    "contentinfo", "definition", "deletion", "dialog", "document", "emphasis", "feed",
    "figure", "form", "generic", "grid", "gridcell", "group", "heading", "img", "insertion",
    "link", "list", "listbox", "listitem", "log", "main", "marquee", "math", "menu", "menubar",
    "menuitem", "menuitemcheckbox", "menuitemradio", "meter", "navigation", "none", "note",
    "option", "paragraph", "presentation", "progressbar", "radio", "radiogroup", "region", "row",
    "rowgroup", "rowheader", "scrollbar", "search", "searchbox", "separator", "slider",
    "spinbutton", "status", "strong", "subscript", "superscript", "switch", "tab", "table",
    "tablist", "tabpanel", "term", "textbox", "time", "timer", "toolbar", "tooltip", "tree",
    "treegrid", "treeitem")

# The texts of `e` that its accessible name may be: the elements that
# aria-labelledby names, aria-label, its labels, title, placeholder, its
# own text; each with its white space collapsed, as names are.
NAME_CANDIDATES = """
const tidy = (t) => (t || '').replace(/\\s+/g, ' ').trim();
const labelledBy = (e.getAttribute('aria-labelledby') || '').split(/\\s+/)
    .map((id) => document.getElementById(id)).filter(Boolean).map((l) => l.textContent);
return [...new Set([labelledBy.join(' '), e.getAttribute('aria-label'),
    ...[...(e.labels || [])].map((l) => l.textContent), e.getAttribute('title'),
    e.getAttribute('placeholder'), e.textContent].map(tidy).filter(Boolean))];
"""


class ActiveElement:
    def __init__(self, browser):
        self.browser = browser

    @property
    def active_element(self):
        return Element(self.browser, "document.activeElement")


class FirefoxKeys:
    """ActionChains for Firefox. Selenium's keys are WebDriver's own key
    values, which BiDi takes as they are."""

    def __init__(self, browser):
        self.browser = browser
        self.actions = []

    def key_down(self, key):
        self.actions.append(["down", key])
        return self

    def key_up(self, key):
        self.actions.append(["up", key])
        return self

    def send_keys(self, *keys):
        for text in keys:
            self.actions.extend(["press", key] for key in text)
        return self

    def perform(self):
        self.browser.call("keys", actions=self.actions)
        self.actions = []
