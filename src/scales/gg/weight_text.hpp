// The number grammar of the G&G weight field, with a parser of our own: the C
// library's forms accept hexadecimal numbers and follow the locale, which a scale's
// frame must never depend on.
//
//   number   := sign? (mantissa exponent? | "inf" | "infinity" | "nan")   words in any case
//   mantissa := digits ("." digits?)? | "." digits
//   exponent := ("e" | "E") sign? digits
//   sign     := "+" | "-"
#pragma once

#include <optional>
#include <string_view>

namespace tovrin::gg {

// The value of `text` (already trimmed), rounded to the nearest double; numbers too
// large for a double give an infinity and numbers too small a zero, each with the
// text's sign. None when `text` does not follow the grammar.
std::optional<double> parse_weight_text(std::string_view text);

}  // namespace tovrin::gg
