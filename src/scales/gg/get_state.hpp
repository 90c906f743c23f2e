// GgDriver's one request: take one reading from the scale.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/scales_reading.hpp"

#include <string_view>

namespace tovrin::gg {

// Every way a reading can fail (port, input/output, frames) ends here: the reply
// carries no detail beyond the chain kept for logs.
enum class GgDriverError { ReadingFailed };

constexpr std::string_view message(GgDriverError) { return "Unable to take a reading from the scales"; }
constexpr std::string_view debug_name(GgDriverError) { return "GgDriverError"; }

struct GetState {
  using Reply = Result<ScalesReading, Report<GgDriverError>>;
};

}  // namespace tovrin::gg
