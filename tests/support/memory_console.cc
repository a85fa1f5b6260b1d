#include "tests/support/memory_console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::ptrdiff_t read_memory(void* context, char* buffer, std::size_t size) {
  auto* memory = static_cast<MemoryConsole*>(static_cast<ConsoleFake*>(context));
  if (fake_call_interrupted(memory)) return -1;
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

void give_back_to_memory(void* context, const char* read, std::size_t size, std::size_t used) {
  auto* memory = static_cast<MemoryConsole*>(static_cast<ConsoleFake*>(context));
  memory->give_back_calls++;
  const std::string given_back(read + used, size - used);
  if (given_back.empty()) return;  // an empty piece would be an end of input
  if (memory->reads.empty()) {
    memory->reads.push_back(given_back);
  } else {
    memory->reads.front().insert(0, given_back);
  }
}

}  // namespace

void open_memory_console(MemoryConsole* memory, ConsoleMode mode) {
  open_console_fake(memory, read_memory, mode,
                    memory->is_shared_file ? give_back_to_memory : nullptr);
}
