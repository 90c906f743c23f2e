// The response path of the value being completed, as a chain of nodes on the stack;
// it is turned into a list only when an error needs it, or when work continues later.
#pragma once

#include "graphql/error.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tovrin::graphql::execution {

struct PathNode {
  const PathNode* parent = nullptr;
  std::string_view key;  // a field's response name; empty for a list index
  std::size_t index = 0;
  // The head of a chain that continues a path held elsewhere (a task resumed later).
  const std::vector<PathSegment>* base = nullptr;

  static PathNode field(const PathNode* parent, std::string_view key) { return {parent, key, 0, nullptr}; }
  static PathNode entry(const PathNode* parent, std::size_t index) { return {parent, {}, index, nullptr}; }
  static PathNode from(const std::vector<PathSegment>& base) { return {nullptr, {}, 0, &base}; }
};

std::vector<PathSegment> to_path(const PathNode* node);

}  // namespace tovrin::graphql::execution
