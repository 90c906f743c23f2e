// The built-in scalars String, Int, Float, Boolean and ID: input and result coercion.
#pragma once

#include "graphql/schema/schema.hpp"

#include <boost/json/storage_ptr.hpp>

namespace tovrin::graphql {

Result<boost::json::value, std::string> parse_builtin(ScalarType::Builtin builtin, const InputView& input);
// Result coercion into `storage` (the response's own memory).
Result<boost::json::value, std::string> serialize_builtin(ScalarType::Builtin builtin, const ResolvedValue& value,
                                                          boost::json::storage_ptr storage = {});

}  // namespace tovrin::graphql
