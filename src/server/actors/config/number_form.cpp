/*
 * Writes a double in the file's number form. Non-finite values become null, and zero becomes 0.0
 * with its sign kept. Any other value starts from the shortest round-trip digits that
 * std::to_chars gives in scientific notation. Those digits are split from their decimal exponent,
 * and k, the count of digits before the point, picks one of four layouts.
 */
#include "server/actors/config/number_form.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tovrin::server::config {

void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (std::signbit(value)) out += '-';
  if (value == 0) {
    out += "0.0";
    return;
  }
  // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
  std::array<char, 32> buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                 std::chars_format::scientific);
  const std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const std::size_t e_pos = sci.find('e');
  std::array<char, 20> digits;
  int n = 0;
  for (char c : sci.substr(0, e_pos))
    if (c != '.') digits[n++] = c;
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_pos + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  // k: 10^(k-1) <= |value| < 10^k
  const int k = exponent + 1;
  const std::string_view all(digits.data(), static_cast<std::size_t>(n));

  // 12 gives digits "12" with k 2 and is written 12.0, while 1e16 has k 17 and falls through to
  // the exponent form.
  if (n <= k && k <= 16) {
    out += all;
    out.append(static_cast<std::size_t>(k - n), '0');
    out += ".0";
  } else if (0 < k && k < n) {
    out += all.substr(0, static_cast<std::size_t>(k));
    out += '.';
    out += all.substr(static_cast<std::size_t>(k));
  } else if (-5 < k && k <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-k), '0');
    out += all;
  } else {
    out += all.front();
    if (n > 1) {
      out += '.';
      out += all.substr(1);
    }
    out += 'e';
    std::array<char, 8> e;
    const auto r = std::to_chars(e.data(), e.data() + e.size(), k - 1);
    out.append(e.data(), r.ptr);
  }
}

}  // namespace tovrin::server::config
