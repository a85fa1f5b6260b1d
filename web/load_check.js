// Shows the page's message when its script could not start: opened as a
// file, for one, the browser loads no module script. A classic script, so
// that it runs where the module does not.
'use strict';

window.addEventListener('load', () => {
  if (document.documentElement.dataset.pageStarted === 'yes') return;
  document.getElementById('load-failure').hidden = false;
  document.getElementById('run-status').hidden = true;
});
