// Lines for standard output (the supervisor's and the WebSocket failure messages).
// A parameter of the components that print, so tests can collect the lines.
#pragma once

#include <functional>
#include <string_view>

namespace tovrin::server {

using LinePrinter = std::function<void(std::string_view line)>;

// Writes each line and a line feed to standard output at once, whole, even when many
// threads print.
void print_to_stdout(std::string_view line);

}  // namespace tovrin::server
