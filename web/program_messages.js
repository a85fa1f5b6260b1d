// The messages between the page and a program's worker, by their `type`:
// the one list of them, for program_run.js and load_check.js on the page
// and program_worker.js in the worker.
export const Message = Object.freeze({
  // The page to the worker.
  load: 'load', // load the program now, ahead of its run
  start: 'start', // {args}: run it with these arguments, once
  input: 'input', // {bytes}: the line for the read asked for, null at the end of input
  drawn: 'drawn', // {cost}: output sent with this cost is on the screen
  check: 'check', // {urls}: look at the page's files, which it could not use
  // The worker to the page.
  read: 'read', // {size}: the program reads
  write: 'write', // {stream, bytes, cost}
  run: 'run', // {byte, count, cost}: `count` (a BigInt) copies of one byte
  exit: 'exit', // {status}
  failed: 'failed', // {failure}: the program could not be loaded, or broke (load_failure.js)
  checked: 'checked', // {failure}: what check found, null if nothing
});
