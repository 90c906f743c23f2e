/*
 * Turns GraphQL source bytes into one token at a time for a caller that drives advance().
 * read_token skips tabs, spaces, commas, line terminators, byte order marks and comments while
 * keeping line_ and line_start_ current. It then hands the first significant byte to a punctuator
 * case or to the name, number, string or block-string readers. Each reader ends in make(), which
 * fills token_ with byte offsets, a value and a line and UTF-16 column, or in fail(), which stores
 * a located GraphQLError and returns false. String values that differ from the source text go
 * through the document's keep(), whose returned view becomes the token value.
 */
#include "graphql/language/lexer.hpp"

#include "graphql/language/utf8.hpp"

#include <cstdio>
#include <vector>

namespace tovrin::graphql {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_name_start(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_continue(int c) { return is_name_start(c) || is_digit(c); }

// Value of a hexadecimal digit in either case, or -1 for any other input, including the -1 that
// the callers' at() helpers yield past the end of the source.
int hex_digit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unicode scalar values are 0 to 0x10FFFF without the surrogate range 0xD800 to 0xDFFF; the -1
// that read16 returns for bad hex digits fails both ranges, as does any negative value.
bool is_scalar_value(std::int64_t cp) { return (cp >= 0 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0x10FFFF); }
bool is_leading_surrogate(std::int64_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool is_trailing_surrogate(std::int64_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

// Printable ASCII comes back quoted, with the double quote itself in single quotes so it stays
// readable; anything else is U+ with at least four uppercase hex digits, so 0xE9 gives U+00E9 and
// 0x1F600 gives U+1F600.
std::string print_code_point(std::uint32_t cp) {
  if (cp >= 0x20 && cp <= 0x7E) {
    if (cp == '"') return "'\"'";
    return std::string{'"', static_cast<char>(cp), '"'};
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace

// Returns the fixed spelling used in messages; the final "?" is reached only by a value outside
// the listed enumerators.
std::string_view describe(TokenKind kind) {
  switch (kind) {
    case TokenKind::Sof: return "<SOF>";
    case TokenKind::Eof: return "<EOF>";
    case TokenKind::Bang: return "\"!\"";
    case TokenKind::Dollar: return "\"$\"";
    case TokenKind::Amp: return "\"&\"";
    case TokenKind::ParenL: return "\"(\"";
    case TokenKind::ParenR: return "\")\"";
    case TokenKind::Spread: return "\"...\"";
    case TokenKind::Colon: return "\":\"";
    case TokenKind::Equals: return "\"=\"";
    case TokenKind::At: return "\"@\"";
    case TokenKind::BracketL: return "\"[\"";
    case TokenKind::BracketR: return "\"]\"";
    case TokenKind::BraceL: return "\"{\"";
    case TokenKind::Pipe: return "\"|\"";
    case TokenKind::BraceR: return "\"}\"";
    case TokenKind::Name: return "Name";
    case TokenKind::Int: return "Int";
    case TokenKind::Float: return "Float";
    case TokenKind::String: return "String";
    case TokenKind::BlockString: return "BlockString";
  }
  return "?";
}

// Kinds that carry a value get it appended in quotes, so a Name token for foo reads Name "foo";
// punctuators, Sof and Eof read as the kind alone.
std::string describe(const Token& token) {
  std::string out(describe(token.kind));
  switch (token.kind) {
    case TokenKind::Name:
    case TokenKind::Int:
    case TokenKind::Float:
    case TokenKind::String:
    case TokenKind::BlockString:
      out += " \"";
      out += token.value;
      out += '"';
      break;
    default:
      break;
  }
  return out;
}

// Can locate any byte offset, which the parser needs because it reports errors at the start of
// tokens that the lexer has already moved past.
GraphQLError Lexer::syntax_error(std::uint32_t position, std::string_view description) const {
  // Errors are rare: find the line by scanning from the start.
  std::uint32_t line = 1;
  std::uint32_t line_start = 0;
  for (std::uint32_t i = 0; i < position && i < source_.size(); ++i) {
    if (source_[i] == '\n') {
      ++line, line_start = i + 1;
    } else if (source_[i] == '\r') {
      // A CR LF pair is one line break: the CR branch steps over the LF so it is not counted
      // again. For "a", CR, LF, "b" with position at the b, line ends as 2 and line_start as 3.
      if (i + 1 < source_.size() && source_[i + 1] == '\n') ++i;
      ++line, line_start = i + 1;
    }
  }
  // Positions at or past the end, such as an Eof token's, are clamped to the source size so substr
  // stays in range.
  const std::uint32_t end = position < source_.size() ? position : static_cast<std::uint32_t>(source_.size());
  // Columns are 1-based and counted in UTF-16 code units: after a line start, "é" (two bytes, one
  // unit) puts the next character in column 2, while a four-byte character adds two.
  const std::uint32_t column = 1 + (line_start < end ? utf8::utf16_width(source_.substr(line_start, end - line_start)) : 0);
  GraphQLError error;
  error.message = "Syntax Error: ";
  error.message += description;
  error.locations.push_back({line, column});
  return error;
}

// Stores the error and returns false, so readers can end with return fail(...).
bool Lexer::fail(std::uint32_t position, std::string description) {
  error_ = syntax_error(position, description);
  return false;
}

// Caches the UTF-16 width from line_start_ to column_pos_ because successive tokens on one line
// each need a column. When a new line has begun (column_pos_ before line_start_) or the position
// lies behind the cache, it restarts from line_start_; otherwise only the bytes since the previous
// call are measured.
std::uint32_t Lexer::column_of(std::uint32_t position) {
  if (column_pos_ < line_start_ || column_pos_ > position) {
    column_pos_ = line_start_;
    column_units_ = 0;
  }
  column_units_ += utf8::utf16_width(source_.substr(column_pos_, position - column_pos_));
  column_pos_ = position;
  return column_units_ + 1;
}

void Lexer::make(TokenKind kind, std::uint32_t start, std::uint32_t end, std::string_view value) {
  token_.kind = kind;
  token_.start = start;
  token_.end = end;
  token_.value = value;
  // The token's line is line_ as it stands when make runs; read_block_string relies on this by
  // calling make before adding the lines the block spans.
  token_.location = {line_, column_of(start)};
}

std::string Lexer::print_code_point_at(std::uint32_t position) const {
  if (position >= source_.size()) return "<EOF>";
  const utf8::Decoded d = utf8::decode(source_, position);
  return print_code_point(d.code_point);
}

std::string_view Lexer::slice_units(std::uint32_t position, std::uint32_t units) const {
  std::size_t end = position;
  while (units > 0 && end < source_.size()) {
    const utf8::Decoded d = utf8::decode(source_, end);
    end += d.length;
    // A four-byte UTF-8 character is a surrogate pair in UTF-16 and so uses two units when two
    // remain; with one unit left it is still taken whole, so the slice never splits a character.
    // Over ASCII escape text, six units are six bytes.
    units -= (d.length == 4 && units >= 2) ? 2 : 1;
  }
  return source_.substr(position, end - position);
}

// Eof is sticky: once reached, further calls return true and leave the token as is. Otherwise
// lexing resumes at the end of the current token, or at byte 0 while the token is still the
// initial Sof.
bool Lexer::advance() {
  if (token_.kind == TokenKind::Eof) return true;
  return read_token(token_.kind == TokenKind::Sof ? 0 : token_.end);
}

// Advances a full copy of the lexer, so the current token, line counters, column cache and any
// error of this lexer stay untouched; the returned token's value views the source or document
// storage, not the discarded copy.
std::optional<Token> Lexer::lookahead() const {
  Lexer copy = *this;
  if (!copy.advance()) return std::nullopt;
  return copy.token_;
}

bool Lexer::read_token(std::uint32_t position) {
  const auto size = static_cast<std::uint32_t>(source_.size());
  // Yields -1 past the end, so tests such as at(position + 2) == '"' are simply false near the end
  // instead of reading out of range.
  const auto at = [&](std::uint32_t i) -> int { return i < size ? static_cast<unsigned char>(source_[i]) : -1; };
  while (position < size) {
    const int c = at(position);
    switch (c) {
      case '\t':
      case ' ':
      case ',':
        ++position;
        continue;
      case '\n':
        ++position;
        ++line_;
        // line_start_ marks the first byte of the new line; column_of and read_block_string
        // measure from it.
        line_start_ = position;
        continue;
      case '\r':
        // CR LF is one line terminator and a lone CR is another; both advance line_ once.
        position += at(position + 1) == '\n' ? 2 : 1;
        ++line_;
        line_start_ = position;
        continue;
      // Skipped wherever ignored characters may appear, not only at the start; an EF byte not
      // followed by BB BF falls through to the character error below.
      case 0xEF:  // the byte order mark, EF BB BF
        if (at(position + 1) == 0xBB && at(position + 2) == 0xBF) {
          position += 3;
          continue;
        }
        break;
      case '#':
        // read_comment reports where the comment ends through token_.end; the line terminator
        // after it is left for the cases above so the line is counted.
        if (!read_comment(position)) return false;
        position = token_.end;
        continue;
      case '!': make(TokenKind::Bang, position, position + 1); return true;
      case '$': make(TokenKind::Dollar, position, position + 1); return true;
      case '&': make(TokenKind::Amp, position, position + 1); return true;
      case '(': make(TokenKind::ParenL, position, position + 1); return true;
      case ')': make(TokenKind::ParenR, position, position + 1); return true;
      // One or two dots make no token and end in the character error below.
      case '.':
        if (at(position + 1) == '.' && at(position + 2) == '.') {
          make(TokenKind::Spread, position, position + 3);
          return true;
        }
        break;
      case ':': make(TokenKind::Colon, position, position + 1); return true;
      case '=': make(TokenKind::Equals, position, position + 1); return true;
      case '@': make(TokenKind::At, position, position + 1); return true;
      case '[': make(TokenKind::BracketL, position, position + 1); return true;
      case ']': make(TokenKind::BracketR, position, position + 1); return true;
      case '{': make(TokenKind::BraceL, position, position + 1); return true;
      case '|': make(TokenKind::Pipe, position, position + 1); return true;
      case '}': make(TokenKind::BraceR, position, position + 1); return true;
      case '"':
        // Two quotes are an empty string, while three open a block string.
        if (at(position + 1) == '"' && at(position + 2) == '"') return read_block_string(position);
        return read_string(position);
      default:
        break;
    }
    // A minus sign always starts a number; read_number reports a minus with no digit after it.
    if (is_digit(c) || c == '-') return read_number(position);
    // Names are ASCII only; bytes at or above 0x80 never start one and reach the character error.
    if (is_name_start(c)) {
      std::uint32_t end = position + 1;
      while (is_name_continue(at(end))) ++end;
      make(TokenKind::Name, position, end, source_.substr(position, end - position));
      return true;
    }
    if (c == '\'') {
      return fail(position, "Unexpected single quote character ('), did you mean to use a double quote (\")?");
    }
    // Well-formed UTF-8 that starts no token is reported as Unexpected, malformed bytes as
    // Invalid; both are located at the character's first byte.
    const utf8::Decoded d = utf8::decode(source_, position);
    return fail(position, (d.valid ? "Unexpected character: " : "Invalid character: ") +
                              print_code_point(d.code_point) + ".");
  }
  // Eof is an empty token at the source size, after any trailing ignored characters.
  make(TokenKind::Eof, size, size);
  return true;
}

bool Lexer::read_comment(std::uint32_t start) {
  // Skips past the '#' up to, but not including, the next line terminator or the end.
  std::uint32_t position = start + 1;
  while (position < source_.size()) {
    const char c = source_[position];
    if (c == '\n' || c == '\r') break;
    // ASCII bytes step one at a time; others are decoded so that multibyte characters are stepped
    // over whole.
    if (static_cast<unsigned char>(c) < 0x80) {
      ++position;
      continue;
    }
    const utf8::Decoded d = utf8::decode(source_, position);
    if (!d.valid) break;  // the next token reports it
    position += d.length;
  }
  // Only the end matters: read_token continues after the comment.
  token_.end = position;
  return true;
}

// Consumes a run of one or more digits and leaves position after it; with no digit it fails at
// that spot, so "1." at the end of the source reports expected digit but got: <EOF>.
bool Lexer::read_digits(std::uint32_t& position) {
  const auto size = static_cast<std::uint32_t>(source_.size());
  if (position >= size || !is_digit(source_[position])) {
    return fail(position, "Invalid number, expected digit but got: " + print_code_point_at(position) + ".");
  }
  ++position;
  while (position < size && is_digit(source_[position])) ++position;
  return true;
}

bool Lexer::read_number(std::uint32_t start) {
  const auto size = static_cast<std::uint32_t>(source_.size());
  const auto at = [&](std::uint32_t i) -> int { return i < size ? static_cast<unsigned char>(source_[i]) : -1; };
  std::uint32_t position = start;
  bool is_float = false;
  // Accepted shape: an optional minus, then either a lone 0 or a digit run, then an optional
  // fraction and an optional exponent.
  if (at(position) == '-') ++position;
  if (at(position) == '0') {
    ++position;
    // A leading zero may not be followed by another digit: "012" fails at the 1, while "0.5" is
    // fine.
    if (is_digit(at(position))) {
      return fail(position, "Invalid number, unexpected digit after 0: " + print_code_point_at(position) + ".");
    }
  } else if (!read_digits(position)) {
    return false;
  }
  // A fraction or an exponent makes the token a Float; each requires at least one digit, so "1."
  // and "1e" fail.
  if (at(position) == '.') {
    is_float = true;
    ++position;
    if (!read_digits(position)) return false;
  }
  if (at(position) == 'E' || at(position) == 'e') {
    is_float = true;
    ++position;
    // The exponent sign is optional: 1e5, 1e+5 and 1e-5 are all Floats.
    if (at(position) == '+' || at(position) == '-') ++position;
    if (!read_digits(position)) return false;
  }
  // A number may not run into a dot or a name: "1.2.3" fails at the second dot and "0x1" at the x,
  // instead of splitting into two tokens.
  if (at(position) == '.' || is_name_start(at(position))) {
    return fail(position, "Invalid number, expected digit but got: " + print_code_point_at(position) + ".");
  }
  // The value is the source text as written, including any minus or exponent; no conversion
  // happens here.
  make(is_float ? TokenKind::Float : TokenKind::Int, start, position, source_.substr(start, position - start));
  return true;
}

// position is at the backslash. On success the decoded character is appended to out as UTF-8, and
// size is set to the number of source bytes the escape used, which read_string skips; on failure
// only the error is set.
bool Lexer::read_escape(std::uint32_t position, std::string& out, std::uint32_t& size) {
  const auto length = static_cast<std::uint32_t>(source_.size());
  const auto at = [&](std::uint32_t i) -> int { return i < length ? static_cast<unsigned char>(source_[i]) : -1; };
  const int kind = at(position + 1);
  if (kind == 'u' && at(position + 2) == '{') {
    // \u{...}: at most 8 hex digits of a scalar value.
    std::int32_t point = 0;
    // size counts the bytes consumed so far: backslash, u and brace make 3, so the loop reading up
    // to index 11 allows at most 8 hex digits plus the closing brace.
    size = 3;
    while (size < 12) {
      const int c = at(position + size++);
      if (c == '}') {
        if (size < 5 || !is_scalar_value(point)) break;
        utf8::encode(static_cast<std::uint32_t>(point), out);
        return true;
      }
      const int digit = hex_digit(c);
      point = digit < 0 ? -1 : static_cast<std::int32_t>((static_cast<std::uint32_t>(point) << 4) | static_cast<std::uint32_t>(digit));
      if (point < 0) break;
    }
    return fail(position, "Invalid Unicode escape sequence: \"" + std::string(slice_units(position, size)) + "\".");
  }
  if (kind == 'u') {
    // Reads exactly four hex digits at p, or -1 if any is missing or not hex.
    const auto read16 = [&](std::uint32_t p) -> std::int64_t {
      std::int64_t value = 0;
      for (std::uint32_t i = 0; i < 4; ++i) {
        const int digit = hex_digit(at(p + i));
        if (digit < 0) return -1;
        value = (value << 4) | digit;
      }
      return value;
    };
    const std::int64_t code = read16(position + 2);
    // A non-surrogate four-digit escape stands alone and uses 6 bytes.
    if (is_scalar_value(code)) {
      utf8::encode(static_cast<std::uint32_t>(code), out);
      size = 6;
      return true;
    }
    if (is_leading_surrogate(code) && at(position + 6) == '\\' && at(position + 7) == 'u') {
      const std::int64_t trailing = read16(position + 8);
      if (is_trailing_surrogate(trailing)) {
        utf8::encode(static_cast<std::uint32_t>(0x10000 + ((code - 0xD800) << 10) + (trailing - 0xDC00)), out);
        size = 12;
        return true;
      }
    }
    // Lone or reversed surrogates and short or bad hex all fail, quoting the first six units from
    // the backslash.
    return fail(position, "Invalid Unicode escape sequence: \"" + std::string(slice_units(position, 6)) + "\".");
  }
  // Every single-character escape uses two bytes; an unknown one is quoted as those two units, and
  // a multibyte character after the backslash is quoted whole.
  size = 2;
  switch (kind) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    default:
      return fail(position, "Invalid character escape sequence: \"" + std::string(slice_units(position, 2)) + "\".");
  }
}

// Steps over one character of a string's body: a valid UTF-8 sequence, or an error.
bool Lexer::skip_string_character(std::uint32_t& position) {
  // Bytes below 0x80 pass one at a time without decoding; the callers test quotes, backslashes and
  // line terminators before calling.
  if (static_cast<unsigned char>(source_[position]) < 0x80) {
    ++position;
    return true;
  }
  if (const utf8::Decoded d = utf8::decode(source_, position); d.valid) {
    position += d.length;
    return true;
  }
  return fail(position, "Invalid character within String: " + print_code_point_at(position) + ".");
}

// The value stays a view of the source between the quotes until the first escape. From then on,
// value collects each raw chunk since chunk_start plus the decoded escapes, and the finished
// string goes through document_->keep. For "a\nb" the chunks are a and b, with a newline appended
// between them.
bool Lexer::read_string(std::uint32_t start) {
  const auto size = static_cast<std::uint32_t>(source_.size());
  std::uint32_t position = start + 1;
  std::uint32_t chunk_start = position;
  std::string value;
  bool escaped = false;
  while (position < size) {
    const auto c = static_cast<unsigned char>(source_[position]);
    if (c == '"') {
      if (!escaped) {
        make(TokenKind::String, start, position + 1, source_.substr(start + 1, position - start - 1));
      } else {
        value.append(source_.substr(chunk_start, position - chunk_start));
        make(TokenKind::String, start, position + 1, document_->keep(std::move(value)));
      }
      return true;
    }
    // An escaped quote is consumed here as part of its two-byte escape, so it never reaches the
    // closing-quote test above.
    if (c == '\\') {
      escaped = true;
      value.append(source_.substr(chunk_start, position - chunk_start));
      std::uint32_t length = 0;
      if (!read_escape(position, value, length)) return false;
      position += length;
      chunk_start = position;
      continue;
    }
    // A raw line terminator ends the string as unterminated, reported at the terminator; reaching
    // the end reports at the source size.
    if (c == '\n' || c == '\r') break;
    if (!skip_string_character(position)) return false;
  }
  return fail(position, "Unterminated string.");
}

// Collects the raw lines between the triple quotes, split at LF, CR or CR LF, then builds the
// value. Common indentation of every non-blank line but the first is removed, and blank leading
// and trailing lines are dropped, where blank means only spaces and tabs. No escapes are decoded
// except backslash before three quotes.
bool Lexer::read_block_string(std::uint32_t start) {
  const auto size = static_cast<std::uint32_t>(source_.size());
  const auto at = [&](std::uint32_t i) -> int { return i < size ? static_cast<unsigned char>(source_[i]) : -1; };
  // Tracks where the last line seen begins; line_start_ itself is updated only after make, so the
  // token's column is measured on its opening line.
  std::uint32_t line_start = line_start_;
  std::uint32_t position = start + 3;
  std::uint32_t chunk_start = position;
  std::string current;
  std::vector<std::string> lines;
  while (position < size) {
    const int c = at(position);
    if (c == '"' && at(position + 1) == '"' && at(position + 2) == '"') {
      current.append(source_.substr(chunk_start, position - chunk_start));
      lines.push_back(std::move(current));
      // Common indentation of all lines but the first; blank first and last lines go.
      const auto indent_of = [](const std::string& line) {
        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        return i;
      };
      std::size_t common = std::string::npos;
      std::size_t first = lines.size();
      std::size_t last = 0;
      bool any = false;
      // first and last mark the first and last non-blank lines; common is the smallest indentation
      // among non-blank lines after the first line and stays npos if there are none.
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t indent = indent_of(lines[i]);
        if (indent == lines[i].size()) continue;
        if (!any) first = i;
        any = true;
        last = i;
        if (i != 0 && indent < common) common = indent;
      }
      std::string value;
      // When every line is blank the value is empty.
      if (any) {
        for (std::size_t i = first; i <= last; ++i) {
          if (i != first) value.push_back('\n');
          const std::string& line = lines[i];
          // The first line keeps its indentation, and min empties blank lines in the middle that
          // are shorter than common. For lines "", "  a", "    b", "  " common is 2, first is 1
          // and last is 2, giving a, a newline, two spaces and b.
          if (i == 0 || common == std::string::npos) {
            value += line;
          } else {
            value.append(line, std::min(common, line.size()));
          }
        }
      }
      make(TokenKind::BlockString, start, position + 3, document_->keep(std::move(value)));
      // lines.size() - 1 is the number of line terminators inside the block, added after make so
      // the token keeps its opening line.
      line_ += static_cast<std::uint32_t>(lines.size() - 1);
      line_start_ = line_start;
      return true;
    }
    // A backslash followed by three quotes keeps the quotes: the chunk ends before the backslash
    // and resumes after it, and all four bytes are stepped over so the quotes do not close the
    // string.
    if (c == '\\' && at(position + 1) == '"' && at(position + 2) == '"' && at(position + 3) == '"') {
      current.append(source_.substr(chunk_start, position - chunk_start));
      chunk_start = position + 1;
      position += 4;
      continue;
    }
    // Each terminator closes the current line without storing the terminator itself, so CR LF and
    // CR both become a plain line break in the value.
    if (c == '\n' || c == '\r') {
      current.append(source_.substr(chunk_start, position - chunk_start));
      lines.push_back(std::move(current));
      current.clear();
      position += (c == '\r' && at(position + 1) == '\n') ? 2 : 1;
      chunk_start = position;
      line_start = position;
      continue;
    }
    if (!skip_string_character(position)) return false;
  }
  return fail(position, "Unterminated string.");
}

}  // namespace tovrin::graphql
