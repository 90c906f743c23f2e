// The error every part of the engine reports: a message, the places in the document it
// concerns, and (for execution errors) the response path of the field that failed.
#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tovrin::graphql {

// A place in the document text; line and column count from 1.
struct SourceLocation {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

// One step of a response path: a field's response name or a list index.
using PathSegment = std::variant<std::string, std::size_t>;

struct GraphQLError {
  std::string message;
  std::vector<SourceLocation> locations;
  std::vector<PathSegment> path;
  friend bool operator==(const GraphQLError&, const GraphQLError&) = default;
};

// {"message": ..., "locations": [{"line", "column"}], "path": [...]}; locations and path are
// left out when empty. No extensions.
boost::json::object to_json(const GraphQLError& error);
boost::json::array to_json(const std::vector<GraphQLError>& errors);

}  // namespace tovrin::graphql
