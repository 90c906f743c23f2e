// Items grouped by name, the groups in order of first appearance, in time linear in the
// number of items (rules that report every repeated name use it).
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovrin::graphql::validation {

template <class V>
class GroupedByName {
 public:
  using Group = std::pair<std::string_view, std::vector<V>>;

  void add(std::string_view name, V value) {
    auto [it, inserted] = index_.try_emplace(name, groups_.size());
    if (inserted) groups_.emplace_back(name, std::vector<V>{});
    groups_[it->second].second.push_back(std::move(value));
  }

  std::vector<Group>& groups() { return groups_; }
  std::size_t size() const { return groups_.size(); }

 private:
  std::vector<Group> groups_;
  std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace tovrin::graphql::validation
