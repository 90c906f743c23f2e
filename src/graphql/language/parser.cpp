/*
 * Parses GraphQL source into an ast::Document by recursive descent over a Lexer that holds only
 * the current token. Each production inspects the current token, consumes it with advance(),
 * expect() or optional(), and fills a node it was handed or appends a definition to document_. The
 * first error, lexical or syntactic, is stored in error_ and kept; once it is set, peek() matches
 * nothing and the helpers return false, so each production unwinds. Operations and fragments are
 * kept in full, while type-system definitions are checked for syntax and kept as kind, extension
 * flag, name and location.
 */
#include "graphql/language/parser.hpp"

#include "graphql/language/lexer.hpp"

#include <string>

namespace tovrin::graphql {

namespace {

using ast::Value;

class Parser {
 public:
  Parser(std::string_view source, ast::Document& document, const ParseOptions& options)
      : lexer_(source, document), document_(document), options_(options) {}

  // A document needs at least one definition: empty input reaches parse_definition with the Eof
  // token and fails with Unexpected <EOF>.
  bool parse_document() {
    if (!advance()) return false;
    do {
      if (!parse_definition()) return false;
    } while (!peek(TokenKind::Eof));
    return true;
  }

  // Moves the stored error out; meant for use after parse_document has returned false.
  GraphQLError take_error() { return std::move(*error_); }

 private:
  // --- token helpers --------------------------------------------------------------
  const Token& token() const { return lexer_.token(); }
  // False once an error is stored, so optional() and the loops built on it stop matching tokens
  // after a failure.
  bool peek(TokenKind kind) const { return !error_ && token().kind == kind; }
  bool peek_keyword(std::string_view word) const { return peek(TokenKind::Name) && token().value == word; }

  bool advance() {
    if (error_) return false;
    if (lexer_.advance()) {
      // max_tokens of 0 means no limit, and Eof is never counted. With a limit of 3, "{ a }"
      // passes, while "{ a b }" fails at the closing brace, its fourth token.
      if (options_.max_tokens == 0 || token().kind == TokenKind::Eof || ++tokens_ <= options_.max_tokens) return true;
      return fail_at(token(), "Document contains more than " + std::to_string(options_.max_tokens) + " tokens.");
    }
    // The lexer's error already carries its location, so it is taken as is.
    error_ = lexer_.error();
    return false;
  }

  bool fail_at(const Token& at, std::string description) {
    // The first error wins: failures reported while unwinding leave it unchanged.
    if (!error_) error_ = lexer_.syntax_error(at.start, description);
    return false;
  }
  bool unexpected(const Token& at) { return fail_at(at, "Unexpected " + describe(at) + "."); }
  // Does not report when an error is stored, so a lexical error is not replaced by a message about
  // the token it left behind.
  bool unexpected() { return error_ ? false : unexpected(token()); }

  bool expect(TokenKind kind) {
    if (error_) return false;
    if (token().kind == kind) return advance();
    return fail_at(token(), "Expected " + std::string(describe(kind)) + ", found " + describe(token()) + ".");
  }
  // Takes the token when it is of `kind`; a lexical error after it is left in error_.
  bool optional(TokenKind kind) {
    if (!peek(kind)) return false;
    advance();
    return true;
  }
  bool expect_keyword(std::string_view word) {
    if (error_) return false;
    // Keywords are Name tokens matched by their text.
    if (peek_keyword(word)) return advance();
    return fail_at(token(), "Expected \"" + std::string(word) + "\", found " + describe(token()) + ".");
  }
  bool optional_keyword(std::string_view word) {
    if (!peek_keyword(word)) return false;
    advance();
    return true;
  }

  // On success, out views the name's text and location gets its position; a non-Name is reported
  // through expect as Expected Name, found ...
  bool name(std::string_view& out, SourceLocation* location = nullptr) {
    if (peek(TokenKind::Name)) {
      out = token().value;
      if (location) *location = token().location;
      return advance();
    }
    return expect(TokenKind::Name);
  }

  // Nesting guard for the recursive productions.
  struct Nest {
    Parser& parser;
    // Counts the production for as long as this object lives, so depth_ equals the number of
    // enclosing selection sets, list and object values and type wrappers; a failing Nest still
    // undoes its count on destruction.
    explicit Nest(Parser& p) : parser(p) { ++parser.depth_; }
    ~Nest() { --parser.depth_; }
    bool ok() {
      // With max_depth 2, { a { b } } parses, but { a { b { c } } } fails at the third brace,
      // where depth_ becomes 3.
      if (parser.depth_ <= parser.options_.max_depth) return true;
      return parser.fail_at(parser.token(), "Document is nested too deeply.");
    }
  };

  // --- definitions ----------------------------------------------------------------
  bool parse_definition() {
    // A leading brace is a shorthand query with no operation type or name.
    if (peek(TokenKind::BraceL)) return parse_operation();
    const bool has_description = peek(TokenKind::String) || peek(TokenKind::BlockString);
    Token keyword = token();
    if (has_description) {
      // The description is not consumed here: lookahead finds the keyword after it, and the chosen
      // production reads the description itself through description().
      std::optional<Token> next = lexer_.lookahead();
      if (!next) {
        advance();  // reports the lexical error that follows the description
        return false;
      }
      keyword = *next;
      if (keyword.kind == TokenKind::BraceL) {
        return fail_at(token(), "Unexpected description, descriptions are not supported on shorthand queries.");
      }
    }
    if (keyword.kind == TokenKind::Name) {
      const std::string_view word = keyword.value;
      if (word == "schema" || word == "scalar" || word == "type" || word == "interface" || word == "union" ||
          word == "enum" || word == "input" || word == "directive") {
        // Any description is still the current token; parse_type_system_definition reads it before
        // taking the keyword.
        return parse_type_system_definition(false);
      }
      if (word == "query" || word == "mutation" || word == "subscription") return parse_operation();
      if (word == "fragment") return parse_fragment_definition();
      // Only the definitions above accept a description, so a described extend or unknown name
      // fails here with this message.
      if (has_description) {
        return fail_at(token(), "Unexpected description, only GraphQL definitions support descriptions.");
      }
      if (word == "extend") return parse_type_system_extension();
    }
    // Reported at the keyword token, which is the token after the description when one is present.
    return unexpected(keyword);
  }

  // Optional: returns true both when a description was taken and when none is present, and false
  // only on error.
  bool description(std::string_view& out) {
    if (peek(TokenKind::String) || peek(TokenKind::BlockString)) {
      out = token().value;
      return advance();
    }
    return !error_;
  }

  bool operation_type(ast::OperationType& out) {
    if (!peek(TokenKind::Name)) return expect(TokenKind::Name);
    const std::string_view word = token().value;
    if (word == "query") {
      out = ast::OperationType::Query;
    } else if (word == "mutation") {
      out = ast::OperationType::Mutation;
    } else if (word == "subscription") {
      out = ast::OperationType::Subscription;
    } else {
      // Any other name fails at that name.
      return unexpected();
    }
    return advance();
  }

  bool parse_operation() {
    ast::OperationDefinition op;
    // The location is the definition's first token, its description if it has one.
    op.location = token().location;
    if (peek(TokenKind::BraceL)) {
      if (!parse_selection_set(op.selection_set)) return false;
      document_.definitions.emplace_back(std::move(op));
      return true;
    }
    if (!description(op.description) || !operation_type(op.operation)) return false;
    // The operation name is optional, so query { a } parses.
    if (peek(TokenKind::Name) && !name(op.name, &op.name_location)) return false;
    // A variable list, when present, needs at least one definition, so () fails at the closing
    // parenthesis with Expected "$".
    if (optional(TokenKind::ParenL)) {
      do {
        if (!parse_variable_definition(op.variable_definitions.emplace_back())) return false;
      } while (!optional(TokenKind::ParenR));
    }
    if (!parse_directives(op.directives, false) || !parse_selection_set(op.selection_set)) return false;
    document_.definitions.emplace_back(std::move(op));
    return true;
  }

  bool parse_variable_definition(ast::VariableDefinition& def) {
    def.location = token().location;
    if (!description(def.description) || !expect(TokenKind::Dollar)) return false;
    if (!name(def.name, &def.name_location) || !expect(TokenKind::Colon) || !parse_type(def.type)) return false;
    if (optional(TokenKind::Equals)) {
      // Default values are constant, so a variable inside one fails; directives on the definition
      // are constant too.
      if (!parse_value(def.default_value.emplace(), true)) return false;
    }
    return parse_directives(def.directives, true);
  }

  bool fragment_name(std::string_view& out, SourceLocation* location) {
    // on cannot name a fragment because it introduces a type condition: fragment on on T fails at
    // the first on.
    if (!error_ && token().value == "on" && token().kind != TokenKind::Eof) return unexpected();
    return name(out, location);
  }

  bool parse_fragment_definition() {
    ast::FragmentDefinition def;
    def.location = token().location;
    if (!description(def.description) || !expect_keyword("fragment") || !fragment_name(def.name, &def.name_location)) return false;
    if (!expect_keyword("on") || !name(def.type_condition, &def.type_condition_location)) return false;
    if (!parse_directives(def.directives, false) || !parse_selection_set(def.selection_set)) return false;
    document_.definitions.emplace_back(std::move(def));
    return true;
  }

  // --- selections -----------------------------------------------------------------
  bool parse_selection_set(ast::SelectionSet& out) {
    Nest nest(*this);
    // At least one selection is required: {} fails in parse_selection, which expects a Name at the
    // closing brace.
    if (!nest.ok() || !expect(TokenKind::BraceL)) return false;
    do {
      if (!parse_selection(out.emplace_back())) return false;
    } while (!optional(TokenKind::BraceR));
    return !error_;
  }

  bool parse_selection(ast::Selection& out) {
    if (!peek(TokenKind::Spread)) {
      ast::Field& field = out.node.emplace<ast::Field>();
      field.location = token().location;
      std::string_view first;
      if (!name(first)) return false;
      // The first name becomes the alias when a colon follows, so a: b selects b under the alias
      // a.
      if (optional(TokenKind::Colon)) {
        field.alias = first;
        if (!name(field.name)) return false;
      } else {
        field.name = first;
      }
      if (!parse_arguments(field.arguments, false) || !parse_directives(field.directives, false)) return false;
      // Only fields followed by a brace get a nested selection set; leaf fields stop here.
      if (peek(TokenKind::BraceL)) {
        field.selection_set_location = token().location;
        return parse_selection_set(field.selection_set);
      }
      return !error_;
    }
    const SourceLocation location = token().location;
    if (!advance()) return false;
    // After the spread, on means an inline fragment with a type condition, another name means a
    // fragment spread, and anything else, such as @ or a brace, is an inline fragment without one.
    const bool has_type_condition = optional_keyword("on");
    if (!has_type_condition && peek(TokenKind::Name)) {
      ast::FragmentSpread& spread = out.node.emplace<ast::FragmentSpread>();
      spread.location = location;
      if (!fragment_name(spread.name, &spread.name_location)) return false;
      return parse_directives(spread.directives, false);
    }
    ast::InlineFragment& fragment = out.node.emplace<ast::InlineFragment>();
    fragment.location = location;
    if (has_type_condition && !name(fragment.type_condition, &fragment.type_condition_location)) return false;
    return parse_directives(fragment.directives, false) && parse_selection_set(fragment.selection_set);
  }

  bool parse_arguments(std::vector<ast::Argument>& out, bool is_const) {
    // Parentheses are optional, but when present they hold at least one argument, so () fails.
    if (!optional(TokenKind::ParenL)) return !error_;
    do {
      ast::Argument& argument = out.emplace_back();
      argument.location = token().location;
      if (!name(argument.name) || !expect(TokenKind::Colon) || !parse_value(argument.value, is_const)) return false;
    } while (!optional(TokenKind::ParenR));
    return !error_;
  }

  bool parse_directives(std::vector<ast::Directive>& out, bool is_const) {
    // Zero or more directives, each an @, a name and optional arguments; is_const is passed to the
    // argument values.
    while (peek(TokenKind::At)) {
      ast::Directive& directive = out.emplace_back();
      directive.location = token().location;
      if (!advance() || !name(directive.name) || !parse_arguments(directive.arguments, is_const)) return false;
    }
    return !error_;
  }

  // --- values and types -----------------------------------------------------------
  bool parse_value(Value& out, bool is_const) {
    // is_const is passed down into list items and object fields, so a variable anywhere inside a
    // constant value fails.
    if (error_) return false;
    const Token start = token();
    out.location = start.location;
    switch (start.kind) {
      case TokenKind::BracketL: {
        Nest nest(*this);
        if (!nest.ok()) return false;
        out.kind = Value::Kind::List;
        if (!advance()) return false;
        // Lists and objects may be empty: [] and {} end at the first optional() test.
        while (!optional(TokenKind::BracketR)) {
          if (!parse_value(out.list.emplace_back(), is_const)) return false;
        }
        return !error_;
      }
      case TokenKind::BraceL: {
        Nest nest(*this);
        if (!nest.ok()) return false;
        out.kind = Value::Kind::Object;
        if (!advance()) return false;
        while (!optional(TokenKind::BraceR)) {
          ast::ObjectField& field = out.fields.emplace_back();
          field.location = token().location;
          if (!name(field.name) || !expect(TokenKind::Colon) || !parse_value(field.value, is_const)) return false;
        }
        return !error_;
      }
      case TokenKind::Int:
      case TokenKind::Float:
        out.kind = start.kind == TokenKind::Int ? Value::Kind::Int : Value::Kind::Float;
        out.text = start.value;
        return advance();
      case TokenKind::String:
      case TokenKind::BlockString:
        out.kind = Value::Kind::String;
        out.text = start.value;
        out.block_string = start.kind == TokenKind::BlockString;
        return advance();
      case TokenKind::Name:
        out.text = start.value;
        // true, false and null are recognised by name; any other name is an enum value, with text
        // keeping the name.
        if (start.value == "true" || start.value == "false") {
          out.kind = Value::Kind::Boolean;
        } else if (start.value == "null") {
          out.kind = Value::Kind::Null;
        } else {
          out.kind = Value::Kind::Enum;
        }
        return advance();
      case TokenKind::Dollar:
        // The dollar sign is consumed first so the message can name the variable: in a constant
        // value, $x gives Unexpected variable "$x" in constant value., and a dollar with no name
        // after it gives Unexpected "$". at the dollar.
        if (!advance()) return false;
        if (is_const) {
          if (peek(TokenKind::Name)) {
            return fail_at(start, "Unexpected variable \"$" + std::string(token().value) + "\" in constant value.");
          }
          return unexpected(start);
        }
        out.kind = Value::Kind::Variable;
        return name(out.text);
      default:
        return unexpected();
    }
  }

  // The inner named or list type is built first and wrapped in NonNull when ! follows, so [Int!]!
  // gives NonNull(List(NonNull(Int))); each call also counts as one level of nesting.
  bool parse_type(ast::TypeRef& out) {
    Nest nest(*this);
    if (!nest.ok()) return false;
    const SourceLocation location = token().location;
    ast::TypeRef type;
    type.location = location;
    if (optional(TokenKind::BracketL)) {
      type.kind = ast::TypeRef::Kind::List;
      if (!parse_type(type.of_type.emplace_back()) || !expect(TokenKind::BracketR)) return false;
    } else {
      if (!name(type.name)) return false;
    }
    if (optional(TokenKind::Bang)) {
      out.kind = ast::TypeRef::Kind::NonNull;
      // The NonNull wrapper shares the location of the type it wraps.
      out.location = location;
      out.of_type.push_back(std::move(type));
    } else {
      out = std::move(type);
    }
    return !error_;
  }

  // --- type-system definitions: parsed in full, kept as kind and name only ---------
  void add_type_system(ast::TypeSystemDefinition::Kind kind, bool extension, std::string_view type_name,
                       SourceLocation location) {
    document_.definitions.emplace_back(ast::TypeSystemDefinition{kind, extension, type_name, location});
  }

  // Parses a type only to check it; the flag is set to true whatever the outcome.
  bool skip_type(bool& dummy) {
    ast::TypeRef type;
    dummy = true;
    return parse_type(type);
  }

  // Checks an optional description, name, colon, type, optional constant default and constant
  // directives, keeping none of them.
  bool parse_input_value_definition() {
    std::string_view skipped;
    bool any = false;
    if (!description(skipped) || !name(skipped) || !expect(TokenKind::Colon) || !skip_type(any)) return false;
    if (optional(TokenKind::Equals)) {
      Value value;
      if (!parse_value(value, true)) return false;
    }
    std::vector<ast::Directive> directives;
    return parse_directives(directives, true);
  }

  bool parse_argument_definitions() {
    if (!optional(TokenKind::ParenL)) return !error_;
    do {
      if (!parse_input_value_definition()) return false;
    } while (!optional(TokenKind::ParenR));
    return !error_;
  }

  // `{ item+ }` when present; `present` tells whether it was.
  template <class Item>
  bool optional_block(bool& present, Item item) {
    // An empty {} fails inside the first item, since every item starts by requiring a name or
    // operation type.
    present = false;
    if (!optional(TokenKind::BraceL)) return !error_;
    present = true;
    do {
      if (!item()) return false;
    } while (!optional(TokenKind::BraceR));
    return !error_;
  }

  bool parse_fields_definition(bool& present) {
    return optional_block(present, [&] {
      std::string_view skipped;
      bool any = false;
      return description(skipped) && name(skipped) && parse_argument_definitions() && expect(TokenKind::Colon) &&
             skip_type(any) && skip_directives(any);
    });
  }

  bool skip_directives(bool& present) {
    std::vector<ast::Directive> directives;
    if (!parse_directives(directives, true)) return false;
    // present records whether any directive was seen, which tells an extension whether it has
    // content.
    present = !directives.empty();
    return true;
  }

  bool parse_implements(bool& present) {
    present = false;
    if (!optional_keyword("implements")) return !error_;
    present = true;
    // A leading & is allowed, so implements & A & B and implements A & B both parse.
    optional(TokenKind::Amp);
    do {
      std::string_view skipped;
      if (!name(skipped)) return false;
    } while (optional(TokenKind::Amp));
    return !error_;
  }

  bool parse_union_members(bool& present) {
    present = false;
    if (!optional(TokenKind::Equals)) return !error_;
    present = true;
    // A leading | is allowed before the first member.
    optional(TokenKind::Pipe);
    do {
      std::string_view skipped;
      if (!name(skipped)) return false;
    } while (optional(TokenKind::Pipe));
    return !error_;
  }

  bool parse_enum_values(bool& present) {
    return optional_block(present, [&] {
      std::string_view skipped;
      bool any = false;
      if (!description(skipped)) return false;
      // Enum values named true, false or null are refused with a message like Name "true" is
      // reserved and cannot be used for an enum value.
      if (peek(TokenKind::Name) &&
          (token().value == "true" || token().value == "false" || token().value == "null")) {
        return fail_at(token(), describe(token()) + " is reserved and cannot be used for an enum value.");
      }
      return name(skipped) && skip_directives(any);
    });
  }

  bool parse_operation_types(bool& present, bool required) {
    // A schema definition must have a brace block of operation types while an extension may omit
    // it; each entry reads like query: Query.
    if (required && !peek(TokenKind::BraceL)) return expect(TokenKind::BraceL);
    return optional_block(present, [&] {
      ast::OperationType type{};
      std::string_view skipped;
      return operation_type(type) && expect(TokenKind::Colon) && name(skipped);
    });
  }

  // The body after the keyword and name of a definition or extension; `any` tells
  // whether it held anything (an extension must).
  bool parse_type_body(std::string_view keyword, bool& any) {
    // a, b and c record whether each optional part was present; a scalar has only directives.
    bool a = false, b = false, c = false;
    if (keyword == "scalar") {
      if (!skip_directives(a)) return false;
    } else if (keyword == "type" || keyword == "interface") {
      if (!parse_implements(a) || !skip_directives(b) || !parse_fields_definition(c)) return false;
    } else if (keyword == "union") {
      if (!skip_directives(a) || !parse_union_members(b)) return false;
    } else if (keyword == "enum") {
      if (!skip_directives(a) || !parse_enum_values(b)) return false;
    } else if (keyword == "input") {
      if (!skip_directives(a) || !optional_block(b, [&] { return parse_input_value_definition(); })) return false;
    }
    // Definitions ignore any, so type T alone is accepted, while extensions fail when it is false.
    any = a || b || c;
    return true;
  }

  bool parse_type_system_definition(bool) {
    const SourceLocation location = token().location;
    std::string_view skipped;
    if (!description(skipped)) return false;
    // The keyword is read after any description and consumed before the name.
    const std::string_view keyword = token().value;
    if (!advance()) return false;
    using Kind = ast::TypeSystemDefinition::Kind;
    if (keyword == "schema") {
      bool any = false;
      // Operation types are required here, unlike in a schema extension.
      if (!skip_directives(any) || !parse_operation_types(any, true)) return false;
      add_type_system(Kind::Schema, false, {}, location);
      return true;
    }
    if (keyword == "directive") {
      std::string_view directive_name;
      if (!expect(TokenKind::At) || !name(directive_name) || !parse_argument_definitions()) return false;
      // repeatable is accepted but not recorded.
      optional_keyword("repeatable");
      if (!expect_keyword("on")) return false;
      // Locations form a |-separated list with an optional leading |; each must be one of the
      // names below, and an unknown one is reported at its own token.
      optional(TokenKind::Pipe);
      do {
        static constexpr std::string_view kLocations[] = {
            "QUERY", "MUTATION", "SUBSCRIPTION", "FIELD", "FRAGMENT_DEFINITION", "FRAGMENT_SPREAD",
            "INLINE_FRAGMENT", "VARIABLE_DEFINITION", "SCHEMA", "SCALAR", "OBJECT", "FIELD_DEFINITION",
            "ARGUMENT_DEFINITION", "INTERFACE", "UNION", "ENUM", "ENUM_VALUE", "INPUT_OBJECT",
            "INPUT_FIELD_DEFINITION"};
        const Token start = token();
        std::string_view location_name;
        if (!name(location_name)) return false;
        bool known = false;
        for (const std::string_view known_name : kLocations) known = known || known_name == location_name;
        if (!known) return unexpected(start);
      } while (optional(TokenKind::Pipe));
      // optional() may have hit a lexical error after the last location, which is caught here.
      if (error_) return false;
      add_type_system(Kind::Directive, false, directive_name, location);
      return true;
    }
    // The remaining keywords from parse_definition are scalar, type, interface, union, enum and
    // input, each followed by a name and its body.
    std::string_view type_name;
    bool any = false;
    if (!name(type_name) || !parse_type_body(keyword, any)) return false;
    add_type_system(Kind::Type, false, type_name, location);
    return true;
  }

  bool parse_type_system_extension() {
    const SourceLocation location = token().location;
    // The current token is extend; lookahead reads the keyword after it, and a lexical error there
    // is recorded by advancing the real lexer.
    std::optional<Token> next = lexer_.lookahead();
    if (!next) {
      advance();
      return false;
    }
    const std::string_view keyword = next->kind == TokenKind::Name ? next->value : std::string_view{};
    using Kind = ast::TypeSystemDefinition::Kind;
    if (keyword == "schema") {
      bool directives = false, types = false;
      // The two advances consume extend and schema.
      if (!advance() || !advance() || !skip_directives(directives) || !parse_operation_types(types, false)) {
        return false;
      }
      // An extension must add something; otherwise the token after it is unexpected, so extend
      // schema at the end of input gives Unexpected <EOF>.
      if (!directives && !types) return unexpected();
      add_type_system(Kind::Schema, true, {}, location);
      return true;
    }
    if (keyword == "scalar" || keyword == "type" || keyword == "interface" || keyword == "union" ||
        keyword == "enum" || keyword == "input") {
      std::string_view type_name;
      bool any = false;
      if (!advance() || !advance() || !name(type_name) || !parse_type_body(keyword, any)) return false;
      // extend type T with no interfaces, directives or fields fails at the token after the name.
      if (!any) return unexpected();
      add_type_system(Kind::Type, true, type_name, location);
      return true;
    }
    // directive, any other name and any non-Name token after extend fail at that token.
    return unexpected(*next);
  }

  // The lexer's current token is the parser's only view of the input.
  Lexer lexer_;
  ast::Document& document_;
  // Held by reference, so the options must outlive the parser.
  const ParseOptions& options_;
  // depth_ is kept by Nest; tokens_ counts the tokens read, for max_tokens.
  std::size_t depth_ = 0;
  std::size_t tokens_ = 0;
  std::optional<GraphQLError> error_;
};

}  // namespace

Result<ast::Document, GraphQLError> parse(std::string_view source, const ParseOptions& options) {
  ast::Document document;
  // The Lexer requires its source to be owned by the document, so it reads the view keep_source
  // returns rather than the caller's.
  const std::string_view text = document.keep_source(source);
  Parser parser(text, document, options);
  // On failure the result carries the first recorded error; otherwise it carries the document with
  // every parsed definition.
  if (!parser.parse_document()) return fail(parser.take_error());
  return document;
}

}  // namespace tovrin::graphql
