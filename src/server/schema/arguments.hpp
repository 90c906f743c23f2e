// Reading argument values that the engine has already coerced to their types. An
// absent or null argument reads as none.
#pragma once

#include "graphql/schema/resolver.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tovrin::server::schema {

// This is the first step of every reader below; both an absent argument and an explicit null give
// nullptr.
inline const boost::json::value* given(const graphql::Arguments& args, std::string_view name) {
  const auto* v = args.find(name);
  return v == nullptr || v->is_null() ? nullptr : v;
}

inline std::optional<std::string> string_argument(const graphql::Arguments& args, std::string_view name) {
  const auto* v = given(args, name);
  // A value of another type also reads as none rather than as an error.
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string(v->get_string());
}

inline std::optional<std::int64_t> int_argument(const graphql::Arguments& args, std::string_view name) {
  const auto* v = given(args, name);
  if (v == nullptr) return std::nullopt;
  if (v->is_int64()) return v->get_int64();
  // Boost.JSON keeps integers beyond the int64 range as uint64; this branch folds them back into
  // int64.
  if (v->is_uint64()) return static_cast<std::int64_t>(v->get_uint64());
  return std::nullopt;
}

inline std::optional<double> float_argument(const graphql::Arguments& args, std::string_view name) {
  const auto* v = given(args, name);
  if (v == nullptr) return std::nullopt;
  // Integers are accepted for a Float as well, since a literal like 5 parses as an integer; above
  // 2^53 the conversion may round.
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return std::nullopt;
}

inline std::optional<bool> bool_argument(const graphql::Arguments& args, std::string_view name) {
  const auto* v = given(args, name);
  // Unlike the numeric readers, no other type converts to a bool.
  if (v == nullptr || !v->is_bool()) return std::nullopt;
  return v->get_bool();
}

}  // namespace tovrin::server::schema
