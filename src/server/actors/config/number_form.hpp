// The file's form of a 64-bit float: the shortest digits that read back as the same
// value, laid out as a plain decimal for moderate magnitudes and with an exponent
// otherwise (12.0, 0.5, 0.00001, 1e-6, 1e16, 1.5e20, -0.0). Not-a-number and the
// infinities have no JSON form and are written as null.
#pragma once

#include <string>

namespace tovrin::server::config {

void append_number(std::string& out, double value);

}  // namespace tovrin::server::config
