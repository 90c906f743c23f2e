/*
 * Ranks names close to a misspelt input and words the hint that offers them. suggestion_list
 * measures each distinct option with a bounded optimal string alignment distance on lowercased
 * text. It keeps the options within a threshold scaled to the input's length and sorts them by
 * distance, then in natural order. did_you_mean turns at most the first five into a sentence.
 */
#include "graphql/validation/suggestions.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <utility>

namespace tovrin::graphql::validation {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Optimal string alignment distance, given up once it must exceed `threshold`.
std::optional<std::size_t> lexical_distance(std::string_view input, std::string_view input_lower,
                                            std::string_view option, std::size_t threshold) {
  if (input == option) return 0;
  const std::string option_lower = lower(option);
  // A match differing only in case counts as one edit however many letters changed, so "NAME"
  // against "name" is 1.
  if (input_lower == option_lower) return 1;
  std::string_view a = option_lower;
  std::string_view b = input_lower;
  if (a.size() < b.size()) std::swap(a, b);
  // The length gap is a lower bound on the distance, so a gap above the threshold ends the search
  // before any table work.
  if (a.size() - b.size() > threshold) return std::nullopt;
  // Three rolling rows, indexed by i % 3, are enough because the transposition step reaches back
  // at most two rows.
  std::vector<std::size_t> rows[3];
  for (auto& row : rows) row.assign(b.size() + 1, 0);
  for (std::size_t j = 0; j <= b.size(); ++j) rows[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    const auto& up = rows[(i - 1) % 3];
    auto& current = rows[i % 3];
    std::size_t smallest = current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      std::size_t cell = std::min({up[j] + 1, current[j - 1] + 1, up[j - 1] + cost});
      // An adjacent swap costs one edit, so "nmae" against "name" is 1 rather than 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        cell = std::min(cell, rows[(i - 2) % 3][j - 2] + 1);
      }
      smallest = std::min(smallest, cell);
      current[j] = cell;
    }
    if (smallest > threshold) return std::nullopt;
  }
  const std::size_t distance = rows[a.size() % 3][b.size()];
  if (distance <= threshold) return distance;
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Compares runs of digits by numeric value and other characters by unsigned byte, so "a2" sorts
// before "a10". Returns -1, 0 or 1.
int natural_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      unsigned long long x = 0;
      do {
        x = x * 10 + static_cast<unsigned>(a[i++] - '0');
      } while (i < a.size() && is_digit(a[i]) && x > 0);
      unsigned long long y = 0;
      do {
        y = y * 10 + static_cast<unsigned>(b[j++] - '0');
      } while (j < b.size() && is_digit(b[j]) && y > 0);
      if (x != y) return x < y ? -1 : 1;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
      ++i, ++j;
    }
  }
  // If the loop ends without a difference, the strings are ordered by total length, shorter first.
  const auto rest_a = static_cast<long long>(a.size()), rest_b = static_cast<long long>(b.size());
  return rest_a < rest_b ? -1 : rest_a > rest_b ? 1 : 0;
}

std::vector<std::string> suggestion_list(std::string_view input, const std::vector<std::string_view>& options) {
  const std::string input_lower = lower(input);
  // For example, a 7-letter input gives 7 * 4 / 10 + 1 = 3, so options up to 3 edits away are
  // kept.
  const std::size_t threshold = input.size() * 4 / 10 + 1;
  std::vector<std::pair<std::size_t, std::string_view>> found;
  for (const std::string_view option : options) {
    // Repeated options are measured once, so each name appears at most once in the result.
    if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.second == option; })) continue;
    if (auto distance = lexical_distance(input, input_lower, option, threshold)) found.emplace_back(*distance, option);
  }
  // stable_sort keeps options that tie on both distance and natural order in their input order.
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    return natural_compare(x.second, y.second) < 0;
  });
  std::vector<std::string> out;
  out.reserve(found.size());
  for (const auto& f : found) out.emplace_back(f.second);
  return out;
}

std::string did_you_mean(const std::vector<std::string>& suggestions, std::string_view sub_message) {
  if (suggestions.empty()) return {};
  std::string message = " Did you mean ";
  if (!sub_message.empty()) {
    message += sub_message;
    message += ' ';
  }
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  if (suggestions.size() == 1) return message + quoted(suggestions[0]) + "?";
  if (suggestions.size() == 2) return message + quoted(suggestions[0]) + " or " + quoted(suggestions[1]) + "?";
  // With three or more suggestions, at most the first five are listed, separated by commas, with
  // "or" before the last. Two suggestions are joined by a plain "or".
  const std::size_t count = std::min<std::size_t>(suggestions.size(), 5);
  for (std::size_t i = 0; i + 1 < count; ++i) message += quoted(suggestions[i]) + ", ";
  return message + "or " + quoted(suggestions[count - 1]) + "?";
}

}  // namespace tovrin::graphql::validation
