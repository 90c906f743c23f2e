// Writes the configuration as the compact JSON of config.json: fields in
// declaration order, no whitespace, no line break at the end. Cannot fail.
#pragma once

#include "server/actors/config/model.hpp"

#include <string>

namespace tovrin::server::config {

std::string serialize_config(const Config& config);

// Appends the document to `out` (so a caller can reuse or pre-size its buffer).
void serialize_config(const Config& config, std::string& out);

// A JSON string literal of `text`, escaped as the file writes it.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tovrin::server::config
