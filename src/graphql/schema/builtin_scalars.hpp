// The built-in scalars String, Int, Float, Boolean and ID: input and result coercion.
#pragma once

#include "graphql/schema/schema.hpp"

#include <boost/json/storage_ptr.hpp>

#include <optional>
#include <string>

namespace tovrin::graphql {

Result<boost::json::value, std::string> parse_builtin(ScalarType::Builtin builtin, const InputView& input);
// Result coercion into `storage` (the response's own memory).
Result<boost::json::value, std::string> serialize_builtin(ScalarType::Builtin builtin, const ResolvedValue& value,
                                                          boost::json::storage_ptr storage = {});

// The same, written in place into `dest` (which keeps its storage); the fault's message
// when the value cannot be represented.
std::optional<std::string> serialize_builtin_into(ScalarType::Builtin builtin, const ResolvedValue& value,
                                                  boost::json::value& dest);

}  // namespace tovrin::graphql
