// ReadDevice: the one request of a device driver, the actor behind a
// DeviceDriverAddress: take one reading from the scale. Every way a reading can fail
// (port, input/output, frames) ends in ReadingFailed: the reply carries no detail
// beyond the chain kept for logs.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/scales_reading.hpp"

namespace tovrin::driver {

#define TOVRIN_DEVICE_ERROR(X) X(ReadingFailed, "Unable to take a reading from the scales")
TOVRIN_ERROR_KIND(DeviceError, TOVRIN_DEVICE_ERROR)

struct ReadDevice {
  using Reply = Result<ScalesReading, Report<DeviceError>>;
};

}  // namespace tovrin::driver
