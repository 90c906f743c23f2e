// The ways the desktop process ends: at once, without running the destructors of a
// process whose runtime threads, server and toolkit are still working.
#pragma once

#include <string_view>

namespace tovrin::ui {

// Writes `text` and a line feed to standard error and ends the process with a failure status.
[[noreturn]] void stop_process(std::string_view text);

// Flushes standard output and error and ends the process with `status`.
[[noreturn]] void exit_now(int status);

}  // namespace tovrin::ui
