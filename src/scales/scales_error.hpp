// The error of one device reading, as the driver actor hands it to its requesters.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/scales_reading.hpp"

#include <string_view>

namespace tovrin {

enum class ScalesError {
  Timeout = 0,
  NoConnection = 1,
  ConnectionError = 2,
};

constexpr std::string_view message(ScalesError e) {
  switch (e) {
    case ScalesError::Timeout: return "Request for scales state timed out";
    case ScalesError::NoConnection: return "Connection to scales is absent";
    case ScalesError::ConnectionError: return "Error while communicating with scales";
  }
  return "";
}

constexpr std::string_view debug_name(ScalesError e) {
  switch (e) {
    case ScalesError::Timeout: return "Timeout";
    case ScalesError::NoConnection: return "NoConnection";
    case ScalesError::ConnectionError: return "ConnectionError";
  }
  return "";
}

// The result of one device reading.
using ReadingResult = Result<ScalesReading, ScalesError>;

}  // namespace tovrin
