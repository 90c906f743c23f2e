/*
 * Turns engine errors into their JSON response form, one object per error, in the order given.
 */
#include "graphql/error.hpp"

namespace tovrin::graphql {

boost::json::object to_json(const GraphQLError& error) {
  boost::json::object out;
  out["message"] = error.message;
  if (!error.locations.empty()) {
    boost::json::array locations;
    locations.reserve(error.locations.size());
    for (const SourceLocation& loc : error.locations) {
      locations.push_back(boost::json::object{{"line", loc.line}, {"column", loc.column}});
    }
    out["locations"] = std::move(locations);
  }
  if (!error.path.empty()) {
    boost::json::array path;
    path.reserve(error.path.size());
    for (const PathSegment& segment : error.path) {
      if (const auto* name = std::get_if<std::string>(&segment)) {
        path.emplace_back(*name);
      } else {
        // A segment that is not a name is a list index, written as an unsigned number, so a path
        // such as ["users", 2, "name"] keeps its names and indices mixed in order.
        path.emplace_back(static_cast<std::uint64_t>(std::get<std::size_t>(segment)));
      }
    }
    out["path"] = std::move(path);
  }
  return out;
}

boost::json::array to_json(const std::vector<GraphQLError>& errors) {
  boost::json::array out;
  out.reserve(errors.size());
  for (const GraphQLError& error : errors) out.push_back(to_json(error));
  return out;
}

}  // namespace tovrin::graphql
