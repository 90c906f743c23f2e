// The two text rules of the G&G reply fields: the bytes must be valid UTF-8, and
// white space as Unicode defines it (the White_Space property) is trimmed from
// both ends.
#pragma once

#include <optional>
#include <string_view>

namespace tovrin::gg {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `text` (valid UTF-8) without leading and trailing White_Space characters.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace tovrin::gg
