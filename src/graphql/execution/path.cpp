/*
 * Flattens a PathNode chain, walked from leaf to head, into root-first steps, prefixed with the
 * saved base of the first node that has one; to_path turns each step into a key or index segment.
 */
#include "graphql/execution/path.hpp"

namespace tovrin::graphql::execution {

// The steps of the chain from its head down to `node`, root first.
SavedPath save_path(const PathNode* node) {
  SavedPath reversed;
  const SavedPath* base = nullptr;
  for (; node != nullptr; node = node->parent) {
    // A base node's own key and index are ignored; the base stands for everything above it.
    if (node->base != nullptr) {
      base = node->base;
      break;
    }
    reversed.push_back(SavedStep{node->key, node->index});
  }
  SavedPath out;
  out.reserve(reversed.size() + (base != nullptr ? base->size() : 0));
  if (base != nullptr) out.assign(base->begin(), base->end());
  // Steps were gathered leaf first, so they are appended in reverse after the base.
  out.insert(out.end(), reversed.rbegin(), reversed.rend());
  return out;
}

std::vector<PathSegment> to_path(const PathNode* node) {
  const SavedPath saved = save_path(node);
  std::vector<PathSegment> out;
  out.reserve(saved.size());
  for (const SavedStep& step : saved) {
    // An empty key marks a list index.
    if (step.key.empty()) {
      out.emplace_back(step.index);
    } else {
      out.emplace_back(std::string(step.key));
    }
  }
  return out;
}

}  // namespace tovrin::graphql::execution
