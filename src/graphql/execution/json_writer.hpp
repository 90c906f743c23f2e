// Writes a JSON value as compact text. Floats come out in their shortest form that reads
// back to the same double (0.1, 12.5, 1e+29), integers in decimal.
#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace tovrin::graphql {

void write_json(const boost::json::value& value, std::string& out);
std::string to_json_text(const boost::json::value& value);

}  // namespace tovrin::graphql
