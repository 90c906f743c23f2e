// The decimal round trip that cleans a kilogram value of the base-2 noise of its
// unit conversion: the value becomes a decimal with a 96-bit mantissa and a scale of
// at most 28, keeps at most 16 significant digits, and becomes a float again.
#pragma once

#include <optional>

namespace tovrin::server::schema {

// None when `x` is not a number, infinite, or beyond the 96-bit range (about 7.9e28).
std::optional<double> through_decimal(double x);

}  // namespace tovrin::server::schema
