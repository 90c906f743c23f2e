/*
 * Parses the weight field of a G&G reply into a double without locale or hexadecimal forms.
 * parse_weight_text strips one sign and accepts inf, infinity and nan in any ASCII case. It checks
 * the rest against the decimal grammar with match_decimal, and only then converts it with
 * std::from_chars. When the value overflows or underflows a double, exceeds_range decides from the
 * matched parts whether it becomes infinity or zero.
 */
#include "scales/gg/weight_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace tovrin::gg {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII only, so the result never depends on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded, so word must be given in lowercase.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(text[i]) != word[i]) return false;
  return true;
}

// Where the parts of a well-formed decimal number lie.
struct DecimalShape {
  std::string_view integer;   // digits before the point
  std::string_view fraction;  // digits after the point
  bool exponent_negative = false;
  std::string_view exponent;  // exponent digits; empty when there is none
};

// Digits, an optional point with digits, an optional exponent, and nothing after; "1." and ".5"
// pass, while ".", "e5" and "1e" fail.
std::optional<DecimalShape> match_decimal(std::string_view s) {
  DecimalShape shape;
  std::size_t i = 0;
  const std::size_t n = s.size();
  const std::size_t int_begin = i;
  while (i < n && is_digit(s[i])) ++i;
  shape.integer = s.substr(int_begin, i - int_begin);
  if (i < n && s[i] == '.') {
    ++i;
    const std::size_t frac_begin = i;
    while (i < n && is_digit(s[i])) ++i;
    shape.fraction = s.substr(frac_begin, i - frac_begin);
  }
  if (shape.integer.empty() && shape.fraction.empty()) return std::nullopt;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      shape.exponent_negative = s[i] == '-';
      ++i;
    }
    const std::size_t exp_begin = i;
    while (i < n && is_digit(s[i])) ++i;
    shape.exponent = s.substr(exp_begin, i - exp_begin);
    if (shape.exponent.empty()) return std::nullopt;
  }
  // Any leftover character, such as a second sign or a space, rejects the text.
  if (i != n) return std::nullopt;
  return shape;
}

// For a value out of the double range: true when it is too large (rather than too
// small). The decimal magnitude is the position of the first significant digit
// shifted by the exponent.
bool exceeds_range(const DecimalShape& shape) {
  constexpr std::int64_t kClamp = 1'000'000'000;
  std::int64_t exponent = 0;
  // Clamping at a billion keeps a long exponent from overflowing while leaving it far outside any
  // double's range.
  for (char c : shape.exponent) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), kClamp);
  if (shape.exponent_negative) exponent = -exponent;
  std::int64_t magnitude = 0;
  std::size_t lead = 0;
  while (lead < shape.integer.size() && shape.integer[lead] == '0') ++lead;
  // "00123e400" has magnitude 3, giving 403 > 0, so too large; "0.0001e-400" has magnitude -3,
  // giving -403, so too small.
  if (lead < shape.integer.size()) {
    magnitude = static_cast<std::int64_t>(shape.integer.size() - lead);
  } else {
    std::size_t zeros = 0;
    while (zeros < shape.fraction.size() && shape.fraction[zeros] == '0') ++zeros;
    magnitude = -static_cast<std::int64_t>(zeros);
  }
  return magnitude + exponent > 0;
}

}  // namespace

std::optional<double> parse_weight_text(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  // The sign is kept for infinity but not for nan.
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))
    return sign * std::numeric_limits<double>::infinity();
  if (equals_ignoring_case(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

  const auto shape = match_decimal(body);
  if (!shape) return std::nullopt;
  double value = 0.0;
  // The sign was removed first because from_chars rejects a leading '+'; it is applied afterwards,
  // so both signs are handled alike.
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value,
                                         std::chars_format::general);
  // On result_out_of_range from_chars leaves value untouched, so it is set here from the decimal
  // magnitude.
  if (ec == std::errc::result_out_of_range) {
    value = exceeds_range(*shape) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  // Negating after conversion turns "-0" into -0.0 and a huge negative number into negative
  // infinity.
  return negative ? -value : value;
}

}  // namespace tovrin::gg
