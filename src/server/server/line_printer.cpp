/*
 * Writes each line with its line feed in one fwrite under a static mutex, then flushes, so lines
 * printed concurrently through it do not interleave.
 */
#include "server/server/line_printer.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace tovrin::server {

void print_to_stdout(std::string_view line) {
  static std::mutex mutex;
  std::string text(line);
  text += '\n';
  std::lock_guard lock(mutex);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tovrin::server
