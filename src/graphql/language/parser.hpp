// Parses a GraphQL document. A syntax error comes back as a GraphQLError with the
// location of the offending token and a message such as
// "Syntax Error: Expected Name, found <EOF>.".
#pragma once

#include "graphql/error.hpp"
#include "graphql/language/ast.hpp"
#include "report/result.hpp"

#include <cstddef>
#include <string_view>

namespace tovrin::graphql {

struct ParseOptions {
  // Lists, objects and selection sets nested deeper than this are refused, so that no
  // input can exhaust the stack of the parser or of the passes that walk the tree.
  std::size_t max_depth = 256;
  // Documents of more tokens are refused (0: no limit), before any pass over the tree.
  std::size_t max_tokens = 0;
};

// Copies `source` into the returned Document; the argument need not outlive the call.
Result<ast::Document, GraphQLError> parse(std::string_view source, const ParseOptions& options = {});

}  // namespace tovrin::graphql
