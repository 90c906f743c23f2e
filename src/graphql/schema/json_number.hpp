// Numbers as JSON and GraphQL text: integers in decimal, floats in their shortest form
// that reads back to the same double (0.1, 12.5, 1e+29, -0).
#pragma once

#include <boost/json/value.hpp>

#include <charconv>
#include <cstdint>
#include <string>

namespace tovrin::graphql {

template <class N>
void append_number(N n, std::string& out) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  out.append(buf, end);
}

// A JSON value in GraphQL syntax, as error messages show input values: {key: "text"}.
std::string print_json_value(const boost::json::value& value);

}  // namespace tovrin::graphql
