// The error of one device reading, as the driver actor hands it to its requesters.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/scales_reading.hpp"

#include <string_view>

namespace tovrin {

#define TOVRIN_SCALES_ERROR(X)                                \
  X(Timeout, "Request for scales state timed out")            \
  X(NoConnection, "Connection to scales is absent")           \
  X(ConnectionError, "Error while communicating with scales")
TOVRIN_ERROR_KIND(ScalesError, TOVRIN_SCALES_ERROR)

// The result of one device reading.
using ReadingResult = Result<ScalesReading, ScalesError>;

}  // namespace tovrin
