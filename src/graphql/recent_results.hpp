// RecentResults: the last results of a costly pure function of a 64-bit key, kept by
// one thread (make it thread_local). Polls compute the same few things over and over
// (a scale at rest reads the same weight each time), so a look-up of a few
// instructions replaces hundreds. Each key has a set of `Ways` places, kept in the
// order of their last use, so that a few keys that meet in one set do not keep
// pushing each other out.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tovrin::graphql {

template <class Value, int SetBits, std::size_t Ways = 4>
class RecentResults {
 public:
  // The value remembered for `key`, or `compute(key)`, remembered from now on.
  template <class Compute>
  const Value& get(std::uint64_t key, Compute&& compute) {
    Set& set = sets_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - SetBits)];
    std::size_t way = 0;
    while (way < Ways && !(set[way].value && set[way].key == key)) ++way;
    Place found = way < Ways ? std::move(set[way]) : Place{key, Value(compute(key))};
    // The one used now goes first; those before it move one place down (the last one
    // out, on a miss).
    for (std::size_t i = std::min(way, Ways - 1); i > 0; --i) set[i] = std::move(set[i - 1]);
    set[0] = std::move(found);
    return *set[0].value;
  }

 private:
  struct Place {
    std::uint64_t key = 0;
    std::optional<Value> value;  // none: an empty place
  };
  using Set = std::array<Place, Ways>;
  std::array<Set, std::size_t(1) << SetBits> sets_{};
};

}  // namespace tovrin::graphql
