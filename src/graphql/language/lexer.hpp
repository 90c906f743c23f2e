// The lexer: turns the source text into tokens, skipping white space, line terminators,
// commas, the byte order mark and comments. Columns count UTF-16 code units, as other
// GraphQL tools count them, so that locations agree with theirs.
#pragma once

#include "graphql/error.hpp"
#include "graphql/language/ast.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::graphql {

enum class TokenKind : std::uint8_t {
  Sof, Eof, Bang, Dollar, Amp, ParenL, ParenR, Spread, Colon, Equals, At, BracketL, BracketR,
  BraceL, Pipe, BraceR, Name, Int, Float, String, BlockString,
};

// How the token kind reads in a message: "{" for punctuators, Name, <EOF> ...
std::string_view describe(TokenKind kind);

struct Token {
  TokenKind kind = TokenKind::Sof;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  // Name, Int, Float: the source text; String, BlockString: the decoded value.
  std::string_view value;
  SourceLocation location;
};

// `Token "value"` as messages show it.
std::string describe(const Token& token);

class Lexer {
 public:
  // `source` must be owned by `document`, which keeps decoded string values.
  Lexer(std::string_view source, ast::Document& document) : source_(source), document_(&document) {}

  // Reads the next token; false with `error()` set on a lexical error.
  bool advance();
  const Token& token() const { return token_; }
  // The token after the current one, without moving on; nullopt on a lexical error.
  std::optional<Token> lookahead() const;

  const std::optional<GraphQLError>& error() const { return error_; }
  // A syntax error at a byte offset, "Syntax Error: " followed by `description`.
  GraphQLError syntax_error(std::uint32_t position, std::string_view description) const;

 private:
  bool read_token(std::uint32_t position);
  bool read_comment(std::uint32_t position);
  bool read_number(std::uint32_t start);
  bool read_digits(std::uint32_t& position);
  bool read_string(std::uint32_t start);
  bool read_block_string(std::uint32_t start);
  bool skip_string_character(std::uint32_t& position);
  bool read_escape(std::uint32_t position, std::string& out, std::uint32_t& size);
  void make(TokenKind kind, std::uint32_t start, std::uint32_t end, std::string_view value = {});
  bool fail(std::uint32_t position, std::string description);
  std::uint32_t column_of(std::uint32_t position);
  // The code point at `position` as messages show it: "a", '"', U+00E9 or <EOF>.
  std::string print_code_point_at(std::uint32_t position) const;
  // The source from `position`, `units` UTF-16 code units long (cut at the end).
  std::string_view slice_units(std::uint32_t position, std::uint32_t units) const;

  std::string_view source_;
  ast::Document* document_;
  Token token_;
  std::uint32_t line_ = 1;
  std::uint32_t line_start_ = 0;
  // Column cache: the UTF-16 width of source_[line_start_, column_pos_).
  std::uint32_t column_pos_ = 0;
  std::uint32_t column_units_ = 0;
  std::optional<GraphQLError> error_;
};

}  // namespace tovrin::graphql
