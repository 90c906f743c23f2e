// The response path of the value being completed, as a chain of nodes on the stack;
// it is turned into a list only when an error needs it, or when work continues later.
#pragma once

#include "graphql/error.hpp"

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

namespace tovrin::graphql::execution {

// A path kept for work that continues later, without copying its keys: they are views
// of the operation's response names, which outlive the execution's every task.
struct SavedStep {
  std::string_view key;  // empty for a list index
  std::size_t index = 0;
};
using SavedPath = boost::container::small_vector<SavedStep, 6>;

struct PathNode {
  const PathNode* parent = nullptr;
  std::string_view key;  // a field's response name; empty for a list index
  std::size_t index = 0;
  // The head of a chain that continues a path held elsewhere (a task resumed later).
  const SavedPath* base = nullptr;

  static PathNode field(const PathNode* parent, std::string_view key) { return {parent, key, 0, nullptr}; }
  static PathNode entry(const PathNode* parent, std::size_t index) { return {parent, {}, index, nullptr}; }
  static PathNode from(const SavedPath& base) { return {nullptr, {}, 0, &base}; }
};

std::vector<PathSegment> to_path(const PathNode* node);
SavedPath save_path(const PathNode* node);

}  // namespace tovrin::graphql::execution
