// The Win32 calls that the Windows console binding (standard_console_windows.cc)
// makes, gathered in one table so that its unit tests can put fakes in
// their place: short writes, writes of nothing, each failure code and a
// console that hands over a long line in pieces, none of which a real
// console, file or pipe can be made to show at will.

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
};

// The system's own calls.
extern const WindowsCalls kSystemCalls;

// The calls the binding makes, kSystemCalls unless a test has put others
// here. console_open_standard asks them for the standard handles, so a
// test replaces them before it opens the console.
extern WindowsCalls windows_calls;

#endif  // ZORKAM_CONSOLE_WINDOWS_CALLS_H_
