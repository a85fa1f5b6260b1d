// Drives Debian's Firefox over WebDriver BiDi for tools/web/browsers.py,
// which speaks to it in JSON lines: one request a line on the standard
// input, {id, op, ...}, and one answer a line on the standard output, {id,
// value} or {id, error}. Firefox speaks BiDi itself; Debian has no
// geckodriver, and Debian's Selenium no BiDi client, so puppeteer-core
// (from the npm registry, pinned by the lock file beside this one) is the
// client here. The operations are the few the page's tests and figures
// need; everything else is a script run in the page (what the page throws
// is caught by a listener of its own, as in the other engines).
//
// Usage: node firefox_driver.mjs WIDTH HEIGHT PROXY_PORT   (Firefox is
// /usr/bin/firefox-esr, or ZORKAM_FIREFOX names another)

import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const [width, height, proxyPort] = process.argv.slice(2).map(Number);
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: process.env.ZORKAM_FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
  // Every host but the loopback goes to the tests' recording proxy, as
  // in the other engines.
  extraPrefsFirefox: {
    'network.proxy.type': 1,
    'network.proxy.http': '127.0.0.1',
    'network.proxy.http_port': proxyPort,
    'network.proxy.ssl': '127.0.0.1',
    'network.proxy.ssl_port': proxyPort,
  },
});
const [page] = await browser.pages();
// defaultViewport does not reach the first tab.
await page.setViewport({ width, height });

let scriptTimeout = 30000;

function withTimeout(promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took over ${scriptTimeout} ms`)),
      scriptTimeout);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

const operations = {
  goto: ({ url }) => page.goto(url, { waitUntil: 'load' }).then(() => null),
  evaluate: ({ expression }) => withTimeout(page.evaluate(expression), 'the script'),
  scriptTimeout: ({ ms }) => {
    scriptTimeout = ms;
    return null;
  },
  click: async ({ expression }) => {
    const element = await page.evaluateHandle(expression);
    try {
      await element.click();
    } finally {
      await element.dispose();
    }
    return null;
  },
  // Whether the element itself is what each of `locators` asks for,
  // {role} or {name}, as the browser's accessibility tree computes them:
  // BiDi has no command that gives an element's computed role or name,
  // but it finds the nodes that have one.
  accessible: async ({ expression, locators }) => {
    const element = await page.evaluateHandle(expression);
    try {
      const { sharedId } = element.remoteValue();
      return await Promise.all(locators.map(async (value) => {
        const nodes = await page.mainFrame().locateNodes(element, { type: 'accessibility', value });
        return nodes.some((node) => node.sharedId === sharedId);
      }));
    } finally {
      await element.dispose();
    }
  },
  reload: () => page.reload({ waitUntil: 'load' }).then(() => null),
  // Each action is [kind, key]: "down", "up" or "press" with a key's name
  // (puppeteer's, as KeyboardEvent.key gives it) or a character.
  keys: async ({ actions }) => {
    for (const [kind, key] of actions) await page.keyboard[kind](key);
    return null;
  },
  // To a file, or as base64 without one.
  screenshot: () => page.screenshot({ encoding: 'base64' }),
  // The viewport in CSS pixels, each `scale` device pixels (the
  // browser's own without one).
  viewport: ({ width: w, height: h, scale }) =>
    page.setViewport({ width: w, height: h, deviceScaleFactor: scale }).then(() => null),
  close: () => browser.close().then(() => null),
};

const answer = (message) => process.stdout.write(`${JSON.stringify(message)}\n`);
answer({ ready: true });

// One request at a time, in order: each waits for the one before it.
let queue = Promise.resolve();
const input = readline.createInterface({ input: process.stdin });
input.on('line', (line) => {
  const request = JSON.parse(line);
  queue = queue.then(async () => {
    try {
      const value = await operations[request.op](request);
      answer({ id: request.id, value: value === undefined ? null : value });
    } catch (error) {
      answer({ id: request.id, error: String(error?.message ?? error) });
    }
    if (request.op === 'close') process.exit(0);
  });
});
// The tests went away without closing: Firefox goes too.
input.on('close', () => queue.then(() => browser.close()).finally(() => process.exit(0)));
