/*
 * Ends the process through std::_Exit after flushing, so no destructors or atexit handlers run.
 */
#include "ui/shell/process_exit.hpp"

#include <cstdio>
#include <cstdlib>

namespace tovrin::ui {

void stop_process(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  exit_now(EXIT_FAILURE);
}

void exit_now(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace tovrin::ui
