#include "graphql/execution/path.hpp"

#include <algorithm>

namespace tovrin::graphql::execution {

namespace {

// The steps of the chain from its head down to `node`, root first.
SavedPath steps(const PathNode* node) {
  SavedPath reversed;
  const SavedPath* base = nullptr;
  for (; node != nullptr; node = node->parent) {
    if (node->base != nullptr) {
      base = node->base;
      break;
    }
    reversed.push_back(SavedStep{node->key, node->index});
  }
  SavedPath out;
  out.reserve(reversed.size() + (base != nullptr ? base->size() : 0));
  if (base != nullptr) out.assign(base->begin(), base->end());
  out.insert(out.end(), reversed.rbegin(), reversed.rend());
  return out;
}

}  // namespace

std::vector<PathSegment> to_path(const PathNode* node) {
  const SavedPath saved = steps(node);
  std::vector<PathSegment> out;
  out.reserve(saved.size());
  for (const SavedStep& step : saved) {
    if (step.key.empty()) {
      out.emplace_back(step.index);
    } else {
      out.emplace_back(std::string(step.key));
    }
  }
  return out;
}

SavedPath save_path(const PathNode* node) { return steps(node); }

}  // namespace tovrin::graphql::execution
