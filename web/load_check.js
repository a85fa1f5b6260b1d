// Shows the page's message when its script could not start. Opened as a
// file, the browser loads no module script: the message says that the page
// needs a web server. From a server, a worker looks at the page's files
// (the page itself may fetch nothing) and the message says which one
// failed and why (load_failure.js); where even that cannot run, it says
// what the site's host can check. A classic script, so that it runs where
// the modules do not.
'use strict';

(() => {
  const here = document.currentScript.src;
  const file = (name) => new URL(name, here).href;
  const kMessages = file('./program_messages.js');
  const kFailureWords = file('./load_failure.js');
  const kWorker = file('./program_worker.js');

  // The files that the page names; the worker follows their imports.
  function pageFiles() {
    const named = document.querySelectorAll(
      'script[src], link[rel="stylesheet"], link[rel="modulepreload"], link[rel="preload"]');
    return [...named].map((element) => element.src || element.href);
  }

  // The words for what the worker found wrong, or null if it found nothing.
  async function whatFailed() {
    const [{ Message }, { failureWords }] = await Promise.all([import(kMessages), import(kFailureWords)]);
    const worker = new Worker(kWorker, { type: 'module' });
    try {
      const failure = await new Promise((resolve, reject) => {
        worker.onmessage = (event) => {
          if (event.data.type === Message.checked) resolve(event.data.failure);
        };
        worker.onerror = reject;
        worker.postMessage({ type: Message.check, urls: pageFiles() });
      });
      return failure === null ? null : failureWords(failure, 'reload');
    } finally {
      worker.terminate();
    }
  }

  function show(id, words) {
    const message = document.getElementById(id);
    if (words) {
      const [japanese, english] = message.querySelectorAll('span');
      [japanese.textContent, english.textContent] = words;
    }
    message.hidden = false;
  }

  window.addEventListener('load', () => {
    if (document.documentElement.dataset.pageStarted === 'yes') return;
    document.getElementById('run-status').hidden = true;
    if (window.location.protocol === 'file:') return show('load-failure');
    return whatFailed().then(
      (words) => show('server-failure', words),
      () => show('server-failure', null));
  });
})();
