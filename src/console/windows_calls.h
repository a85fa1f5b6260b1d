// The Win32 calls that the Windows console binding (standard_console_windows.cc)
// makes, gathered in one table so that its unit tests can put fakes in
// their place: short writes, writes of nothing, each failure code, a
// console that hands over a long line in pieces and a tick count past 2^32
// ms, none of which a real console, file, pipe or clock can be made to show
// at will; and a disk file on standard input, whose pointer a test reads.

#ifndef ZORKAM_CONSOLE_WINDOWS_CALLS_H_
#define ZORKAM_CONSOLE_WINDOWS_CALLS_H_

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

struct WindowsCalls {
  HANDLE(WINAPI* get_std_handle)(DWORD which);
  BOOL(WINAPI* get_console_mode)(HANDLE handle, LPDWORD mode);
  BOOL(WINAPI* write_file)
  (HANDLE handle, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
  BOOL(WINAPI* write_console)
  (HANDLE handle, const VOID* units, DWORD count, LPDWORD written, LPVOID reserved);
  BOOL(WINAPI* read_file)
  (HANDLE handle, LPVOID bytes, DWORD count, LPDWORD got, LPOVERLAPPED overlapped);
  BOOL(WINAPI* read_console)
  (HANDLE handle, LPVOID units, DWORD count, LPDWORD got, LPVOID control);
  DWORD(WINAPI* get_last_error)();
  ULONGLONG(WINAPI* get_tick_count)();
  DWORD(WINAPI* get_file_type)(HANDLE handle);
  BOOL(WINAPI* set_file_pointer)
  (HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD method);
};

// The system's own calls.
extern const WindowsCalls kSystemCalls;

// The calls the binding makes, kSystemCalls unless a test has put others
// here. console_open_standard asks them for the standard handles, so a
// test replaces them before it opens the console.
extern WindowsCalls windows_calls;

#endif  // ZORKAM_CONSOLE_WINDOWS_CALLS_H_
