// "Did you mean ...?" hints: the candidates close to a misspelt name, and the sentence
// that offers them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrin::graphql::validation {

// The options within a small edit distance of `input` (case changes count as one
// edit), closest first, ties in natural order ("a2" before "a10").
std::vector<std::string> suggestion_list(std::string_view input, const std::vector<std::string_view>& options);

// " Did you mean "a", "b", or "c"?" (at most five), prefixed by `sub_message` when given;
// empty when there is nothing to suggest.
std::string did_you_mean(const std::vector<std::string>& suggestions, std::string_view sub_message = {});

// Orders names as people read numbers in them.
int natural_compare(std::string_view a, std::string_view b);

}  // namespace tovrin::graphql::validation
