// When a file of the page cannot be used: what went wrong with it, and what
// the page says of it, in Japanese and in English.
//
// Only a worker can look at a file's response: the page's policy lets the
// page itself fetch nothing. The program's worker sees the responses of
// the program's files as it loads them, and looks at the page's own files
// again when the page could not start (load_check.js).
//
// A failure is one of
//   {file, status, statusText}  the server answered with an HTTP error
//   {file, type, wanted}        it sent the file with a type the browser does not take
//   {file, unreachable: true}   the file did not arrive
//   {file, unusable: true}      it arrived and the browser cannot run it
//   {file, notStarted: true}    the browser could not start the worker's script
//   {error}                     the program broke after it was loaded
// where `file` is the file's name in the site.

const kJavaScript = 'text/javascript';
// Every type that browsers take as JavaScript.
const kJavaScriptTypes = new Set([
  'application/ecmascript', 'application/javascript', 'application/x-ecmascript',
  'application/x-javascript', 'text/ecmascript', 'text/javascript', 'text/javascript1.0',
  'text/javascript1.1', 'text/javascript1.2', 'text/javascript1.3', 'text/javascript1.4',
  'text/javascript1.5', 'text/jscript', 'text/livescript', 'text/x-ecmascript',
  'text/x-javascript',
]);
// The type that each kind of file must come with, and the types taken for
// it; other files (the font, the icon) are taken with any type.
const kWantedTypes = {
  js: { wanted: kJavaScript, taken: kJavaScriptTypes },
  mjs: { wanted: kJavaScript, taken: kJavaScriptTypes },
  wasm: { wanted: 'application/wasm', taken: new Set(['application/wasm']) },
  css: { wanted: 'text/css', taken: new Set(['text/css']) },
};

// The file's name, the last part of its URL.
export function fileName(url) {
  const path = new URL(url, 'file:///').pathname;
  return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1));
}

// A module's import statements, each at the start of a line, of the
// site's files: import { name } from './file.js';
const kImport = /^import\s[^'"]*from\s*['"](\.\.?\/[^'"]+)['"]/gm;

function typeOf(response) {
  return (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
}

function extension(name) {
  return name.slice(name.lastIndexOf('.') + 1);
}

// What is wrong with a response for `url`, or null.
export function responseFailure(url, response) {
  const file = fileName(url);
  if (!response.ok) return { file, status: response.status, statusText: response.statusText };
  const kind = kWantedTypes[extension(file)];
  const type = typeOf(response);
  if (kind !== undefined && !kind.taken.has(type)) return { file, type, wanted: kind.wanted };
  return null;
}

// In a worker: fetches `url` again and tells what is wrong with it
// (`failure`, null when it now looks right) and, for a script, the modules
// it imports.
export async function lookAt(url) {
  let response;
  try {
    response = await fetch(url, { cache: 'no-store' });
  } catch {
    return { failure: { file: fileName(url), unreachable: true }, imports: [] };
  }
  const failure = responseFailure(url, response);
  if (failure !== null || !kJavaScriptTypes.has(typeOf(response))) return { failure, imports: [] };
  const text = await response.text();
  const imports = [...text.matchAll(kImport)].map((found) => new URL(found[1], url).href);
  return { failure: null, imports };
}

// Control characters in a browser's words would be the terminal's commands.
function printable(text) {
  return String(text).replace(/[\u0000-\u001f\u007f-\u009f]/g, ' ');
}

// What went wrong, and what the site's host can do about it (or ''), in
// Japanese and in English.
function cause(failure) {
  const { file } = failure;
  if (failure.status !== undefined) {
    const answer = `HTTP ${failure.status}${failure.statusText ? ` ${failure.statusText}` : ''}`;
    return [
      [`サーバーは ${file} に ${answer} を返しました。`,
        'サイトのファイルがすべてサーバーにあり、読めるようになっているか、サイトの管理者が確かめてください。'],
      [`The server answered ${answer} for ${file}.`,
        "The site's host should check that every file of the site is on the server and can be read."],
    ];
  }
  if (failure.type !== undefined) {
    const kind = `.${extension(file)}`;
    return [
      [`サーバーは ${file} を ${failure.type || '型なし'} として送りました。` +
        `ブラウザーは ${failure.wanted} でなければ使いません。`,
        `サイトの管理者は、${kind} のファイルを ${failure.wanted} として送るようサーバーを設定してください。`],
      [`The server sent ${file} as ${failure.type || 'no type'}; ` +
        `the browser takes it only as ${failure.wanted}.`,
        `The site's host should set the server to send ${kind} files as ${failure.wanted}.`],
    ];
  }
  if (failure.unreachable) {
    return [
      [`${file} が届きませんでした。ネットワークかサーバーが応答していません。`, ''],
      [`${file} did not arrive: the network or the server did not answer.`, ''],
    ];
  }
  if (failure.notStarted) {
    return [
      [`ブラウザーは ${file} を開始できませんでした。`,
        'サイトのファイルがすべてサーバーにあり、.js のファイルが text/javascript として送られているか、' +
        'サイトの管理者が確かめてください。'],
      [`The browser could not start ${file}.`,
        "The site's host should check that every file of the site is on the server and that " +
        '.js files are sent as text/javascript.'],
    ];
  }
  return [
    [`このブラウザーは ${file} を実行できません。ファイルが壊れているか、ブラウザーが WebAssembly に対応していません。`,
      'ファイルが壊れているときは、サイトの管理者がサイトを置き直してください。'],
    [`This browser cannot run ${file}: the file is damaged, or the browser does not run WebAssembly.`,
      "If the file is damaged, the site's host should put the site on the server again."],
  ];
}

// The page's words for a failure, a Japanese line and an English one. When
// the program could not be loaded, `retry` says how the visitor tries
// again: 'enter' on the terminal's command line, 'reload' for the page.
export function failureWords(failure, retry) {
  if (failure.error !== undefined) {
    const error = printable(failure.error);
    return [
      `zorkam は内部のエラーで止まりました（${error}）。Enter でもう一度実行します。`,
      `zorkam stopped on an internal error (${error}). Enter runs it again.`,
    ];
  }
  const [japanese, english] = cause(failure);
  const again = retry === 'enter'
    ? ['Enter でもう一度試します。', 'Enter tries again.']
    : ['ページを再読み込みすると、もう一度試します。', 'Reloading the page tries again.'];
  return [
    `zorkam を読み込めませんでした。${japanese[0]}${again[0]}${japanese[1]}`,
    ['zorkam could not be loaded.', english[0], again[1], english[1]].filter((s) => s).join(' '),
  ];
}
