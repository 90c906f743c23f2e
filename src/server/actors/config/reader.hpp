// Reads config.json strictly: one JSON value with only whitespace around it, every
// record an object with its own keys, unknown keys skipped, missing keys defaulted
// where the format allows it. The first violation ends the read with a message and
// the position where reading stopped; no partial configuration is returned.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrin::server::config {

struct ParseError {
  std::string message;  // e.g. "missing field `id`"
  std::size_t line = 0;   // 1-based
  std::size_t column = 0; // 1-based byte column; 0 at the very start of a line

  // "missing field `id` at line 1 column 2"
  std::string to_string() const;
  // This error as the cause of a report.
  Cause as_cause() const;
};

Result<Config, ParseError> parse_config(std::string_view bytes);

}  // namespace tovrin::server::config
