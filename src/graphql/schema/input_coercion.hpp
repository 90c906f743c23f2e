// Input coercion of argument and variable values: a value of the document or of the JSON
// variables, checked and converted for an input type (lists, non-null, scalars, enums).
#pragma once

#include "graphql/schema/input_view.hpp"
#include "graphql/schema/type_ref.hpp"
#include "report/result.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <string>

namespace tovrin::graphql {

// Variables already coerced for their declared types; a variable that was not provided
// is absent.
using VariableValues = boost::json::object;

// Coerces `input` for `type`. A variable inside a literal takes its value from `variables`
// (null when absent or when `variables` is null). The error is the message of the first
// fault: the scalar's or enum's own ("Expected `Int`, found: \"x\"", "Unknown enum value: oz").
Result<boost::json::value, std::string> coerce_input(const TypeRef& type, const InputView& input,
                                                     const VariableValues* variables);

}  // namespace tovrin::graphql
