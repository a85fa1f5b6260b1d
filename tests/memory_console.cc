#include "memory_console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

MemoryConsole* from(void* context) { return static_cast<MemoryConsole*>(context); }

// Fails every other call with EINTR when interruptions are switched on.
bool interrupt_now(MemoryConsole* memory) {
  if (!memory->interrupt_calls) return false;
  memory->interrupted_last = !memory->interrupted_last;
  if (memory->interrupted_last) errno = EINTR;
  return memory->interrupted_last;
}

std::ptrdiff_t read_memory(void* context, char* buffer, std::size_t size) {
  MemoryConsole* memory = from(context);
  if (interrupt_now(memory)) return -1;
  memory->read_calls++;
  memory->output_at_read.push_back(memory->output.size());
  if (memory->read_errno != 0) {
    errno = memory->read_errno;
    return -1;
  }
  if (memory->reads.empty()) return 0;
  std::string& piece = memory->reads.front();
  const std::size_t taken = std::min(size, piece.size());
  std::memcpy(buffer, piece.data(), taken);
  piece.erase(0, taken);
  if (piece.empty()) memory->reads.pop_front();
  return static_cast<std::ptrdiff_t>(taken);
}

std::ptrdiff_t write_memory(void* context, const char* bytes, std::size_t size) {
  MemoryConsole* memory = from(context);
  if (interrupt_now(memory)) return -1;
  memory->write_calls++;
  if (memory->write_errno != 0 && memory->write_sizes.size() >= memory->writes_before_failure) {
    errno = memory->write_errno;
    return -1;
  }
  if (memory->most_bytes_per_write != 0) size = std::min(size, memory->most_bytes_per_write);
  memory->output.append(bytes, size);
  memory->write_sizes.push_back(size);
  return static_cast<std::ptrdiff_t>(size);
}

std::ptrdiff_t write_diagnostic_memory(void* context, const char* bytes, std::size_t size) {
  from(context)->diagnostic.append(bytes, size);
  return static_cast<std::ptrdiff_t>(size);
}

}  // namespace

void open_memory_console(MemoryConsole* memory, ConsoleMode mode) {
  console_open(ConsoleIo{read_memory, write_memory, write_diagnostic_memory, memory}, mode);
}
