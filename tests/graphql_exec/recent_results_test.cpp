/*
 * Tests RecentResults as a memo table: get(key, f) gives f(key) and calls f only for a key the
 * table does not hold. keys_of_one_set gathers keys that the test's own hash puts in the same set.
 * The first test fills that set and watches which key is pushed out.
 */
#include "graphql/recent_results.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tovrin::graphql {
namespace {

constexpr int kSetBits = 3;

// Keys that all fall in the set of key 1.
std::vector<std::uint64_t> keys_of_one_set(std::size_t count) {
  // Multiplies by a 64-bit constant and keeps the top kSetBits bits, giving 8 sets. The tests
  // depend on the table placing keys the same way.
  const auto set_of = [](std::uint64_t k) { return (k * 0x9E3779B97F4A7C15ULL) >> (64 - kSetBits); };
  std::vector<std::uint64_t> keys;
  for (std::uint64_t k = 1; keys.size() < count; ++k) {
    if (set_of(k) == set_of(1)) keys.push_back(k);
  }
  return keys;
}

TEST(RecentResults, FourKeysOfOneSetStayAndTheLeastRecentlyUsedGoesFirst) {
  RecentResults<std::uint64_t, kSetBits> table;
  int computed = 0;
  const auto square = [&computed](std::uint64_t k) {
    ++computed;
    return k * k;
  };
  const auto keys = keys_of_one_set(5);
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(table.get(keys[i], square), keys[i] * keys[i]);
  }
  EXPECT_EQ(computed, 4);  // once each, then remembered

  EXPECT_EQ(table.get(keys[0], square), keys[0] * keys[0]);  // now the most recent
  // The set already holds four keys, and keys[0] was just touched, so keys[1] is now the least
  // recently used.
  EXPECT_EQ(table.get(keys[4], square), keys[4] * keys[4]);  // pushes out keys[1]
  EXPECT_EQ(computed, 5);
  for (std::size_t i : {0U, 2U, 3U, 4U}) EXPECT_EQ(table.get(keys[i], square), keys[i] * keys[i]);
  EXPECT_EQ(computed, 5);
  EXPECT_EQ(table.get(keys[1], square), keys[1] * keys[1]);
  EXPECT_EQ(computed, 6);
}

TEST(RecentResults, KeyZeroIsAKeyLikeAnyOther) {
  RecentResults<int, kSetBits> table;
  int computed = 0;
  const auto seven = [&computed](std::uint64_t) {
    ++computed;
    return 7;
  };
  EXPECT_EQ(table.get(0, seven), 7);
  EXPECT_EQ(table.get(0, seven), 7);
  EXPECT_EQ(computed, 1);
}

}  // namespace
}  // namespace tovrin::graphql
