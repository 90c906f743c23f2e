#include "graphql/execution/path.hpp"

#include <algorithm>

namespace tovrin::graphql::execution {

std::vector<PathSegment> to_path(const PathNode* node) {
  std::vector<PathSegment> reversed;
  const std::vector<PathSegment>* base = nullptr;
  for (; node != nullptr; node = node->parent) {
    if (node->base != nullptr) {
      base = node->base;
      break;
    }
    if (node->key.empty()) {
      reversed.emplace_back(node->index);
    } else {
      reversed.emplace_back(std::string(node->key));
    }
  }
  std::vector<PathSegment> out;
  out.reserve(reversed.size() + (base != nullptr ? base->size() : 0));
  if (base != nullptr) out = *base;
  out.insert(out.end(), std::make_move_iterator(reversed.rbegin()), std::make_move_iterator(reversed.rend()));
  return out;
}

}  // namespace tovrin::graphql::execution
