// The console binding for the browser: the program runs in a Web Worker of
// the page (web/program_worker.js), whose terminal is its console. The
// worker gives the module the object `Module.pageConsole`, and each call of
// the console goes to it:
//   read(buffer, size)    a promise of the count of bytes of the next input
//                         line put at `buffer`, 0 at the end of input
//   write(stream, bytes)  bytes for standard output (1) or standard error (2)
//   writeRun(c, count)    `count` copies of the byte `c`, count a BigInt
//   hasRoom()             whether the page takes more output now
//   room()                a promise that it does
// The page keeps the terminal's line discipline: each read hands over at
// most one line, as a terminal in line mode does. As a terminal's program
// waits while the terminal is behind, a write waits while the page has much
// output still to draw, so that what is typed is echoed soon. Waiting pauses
// the program through Asyncify, so the worker needs no shared memory and the
// page no special headers.

#include <emscripten.h>

#include <cstdint>

#include "console/console.h"
#include "console/standard_console.h"

// clang-format off
EM_ASYNC_JS(int, page_read_input, (char* buffer, int size), {
  return await Module.pageConsole.read(buffer, size);
});

EM_JS(int, page_has_room, (), {
  return Module.pageConsole.hasRoom();
});

EM_ASYNC_JS(void, page_wait_for_room, (), {
  await Module.pageConsole.room();
});

EM_JS(void, page_write, (int stream, const char* bytes, int size), {
  Module.pageConsole.write(stream, HEAPU8.slice(bytes, bytes + size));
});

EM_JS(void, page_write_run, (int c, std::uint32_t count_high, std::uint32_t count_low), {
  // BigInt literals are beyond emscripten's minifier: 2^32 by its value.
  Module.pageConsole.writeRun(c, BigInt(count_high >>> 0) * BigInt(4294967296) + BigInt(count_low >>> 0));
});
// clang-format on

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// One call moves at most this much, so that every count fits the int of the
// calls into the page.
constexpr std::size_t kMostPerCall = 1 << 30;

int call_size(std::size_t size) {
  return static_cast<int>(size < kMostPerCall ? size : kMostPerCall);
}

std::ptrdiff_t read_line(void* /*context*/, char* buffer, std::size_t size) {
  return page_read_input(buffer, call_size(size));
}

// Pauses only when the page is behind: a pause costs the program an unwind
// of its stack.
void wait_for_room() {
  if (page_has_room() == 0) page_wait_for_room();
}

std::ptrdiff_t write_to(int stream, const char* bytes, std::size_t size) {
  wait_for_room();
  const int taken = call_size(size);
  page_write(stream, bytes, taken);
  return taken;
}

std::ptrdiff_t write_standard_output(void* /*context*/, const char* bytes, std::size_t size) {
  return write_to(kStandardOutput, bytes, size);
}

std::ptrdiff_t write_standard_error(void* /*context*/, const char* bytes, std::size_t size) {
  return write_to(kStandardError, bytes, size);
}

// The page takes a run whole, however long: it draws only what its
// terminal can still show of it.
std::int64_t write_run(void* /*context*/, char c, std::uint64_t count) {
  // A run of more than 2^63 - 1 goes in two calls, so that the count
  // returned stays positive.
  const std::uint64_t taken = count < INT64_MAX ? count : INT64_MAX;
  wait_for_room();
  page_write_run(static_cast<unsigned char>(c), static_cast<std::uint32_t>(taken >> 32),
                 static_cast<std::uint32_t>(taken));
  return static_cast<std::int64_t>(taken);
}

// Whole seconds since the worker started, on the page's monotonic clock.
std::int64_t monotonic_seconds(void* /*context*/) {
  return static_cast<std::int64_t>(emscripten_get_now() / 1000);
}

}  // namespace

void console_open_standard() {
  const ConsoleIo io{read_line,
                     nullptr,  // the page's lines are no file: nothing is given back
                     write_standard_output,
                     write_run,
                     write_standard_error,
                     monotonic_seconds,
                     nullptr};
  // The page's terminal shows every text at once, in UTF-8.
  console_open(io, ConsoleMode{true, TextEncoding::utf8});
}
