/*
 * Gives a Document the owned storage that its tree's string views point into, and gives the
 * keyword text of an operation type.
 */
#include "graphql/language/ast.hpp"

#include <cstring>

namespace tovrin::graphql::ast {

// The heap buffer does not move when the Document is moved, so views into it survive the move. A
// later call replaces the buffer, and views into the old one dangle.
std::string_view Document::keep_source(std::string_view text) {
  source_ = std::make_unique<char[]>(text.size() + 1);
  if (!text.empty()) std::memcpy(source_.get(), text.data(), text.size());
  // A trailing NUL follows the text, so the buffer holds size + 1 bytes even when the text is
  // empty.
  source_[text.size()] = '\0';
  return {source_.get(), text.size()};
}

std::string_view Document::keep(std::string text) {
  // A deque keeps the addresses of existing elements when it appends, so views returned earlier
  // stay valid.
  return strings_.emplace_back(std::move(text));
}

std::string_view to_string(OperationType operation) {
  switch (operation) {
    case OperationType::Query: return "query";
    case OperationType::Mutation: return "mutation";
    case OperationType::Subscription: return "subscription";
  }
  // The fallback for a value outside the three enumerators.
  return "query";
}

}  // namespace tovrin::graphql::ast
