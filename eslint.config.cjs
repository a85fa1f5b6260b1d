// ESLint's configuration for tools/lint.sh, which runs it over the page's
// JavaScript and Firefox's driver with ESLint's recommended rules. CommonJS,
// so that its packages are found through NODE_PATH in the folder where
// tools/lint.sh installs them (tools/lint/package-lock.json).
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    files: ['web/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
  {
    // A classic script, so that it runs where the page's modules do not.
    files: ['web/load_check.js'],
    languageOptions: { sourceType: 'script' },
  },
  {
    // printable() replaces the control characters that it names.
    files: ['web/load_failure.js'],
    rules: { 'no-control-regex': 'off' },
  },
  {
    // A module worker.
    files: ['web/program_worker.js'],
    languageOptions: { globals: globals.worker },
  },
  {
    files: ['tools/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
];
