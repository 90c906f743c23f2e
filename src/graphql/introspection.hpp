// Introspection: the types __Schema, __Type, __Field, __InputValue, __EnumValue,
// __Directive, __TypeKind and __DirectiveLocation, resolved from the Schema itself.
// SchemaBuilder::build() adds them to every schema; __schema and __type are answered on
// the query root, __typename on every object.
#pragma once

#include "graphql/schema/schema.hpp"

#include <string>

namespace tovrin::graphql {

// A default value as introspection shows it: in GraphQL syntax for its type
// (10000, false, "text", KG, [1, 2]).
std::string print_default_value(const boost::json::value& value, const TypeRef& type);

}  // namespace tovrin::graphql
