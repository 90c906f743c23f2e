// The syntax tree of a GraphQL document.
//
// Every name and string in the tree is a std::string_view into storage owned by the
// `Document` (its copy of the source text, and the decoded text of string literals that
// held escapes), so a Document is move-only and must outlive every view taken from it.
// A parsed Document is never changed afterwards: it can be kept in a cache and read by
// many threads at once (hold it as std::shared_ptr<const Document>).
#pragma once

#include "graphql/error.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovrin::graphql::ast {

struct ObjectField;

// A value literal, or a variable reference.
struct Value {
  enum class Kind : std::uint8_t { Variable, Int, Float, String, Boolean, Null, Enum, List, Object };

  Kind kind = Kind::Null;
  // Variable: the name without '$'. Int, Float: the literal's text as written (e.g. "-12",
  // "1.5e3"). String: the decoded text. Boolean: "true" or "false". Enum: the name.
  // Null: "null".
  std::string_view text;
  bool block_string = false;        // a String written as """..."""
  std::vector<Value> list;          // List entries
  std::vector<ObjectField> fields;  // Object entries, in document order
  SourceLocation location;

  bool boolean() const { return text == "true"; }
  bool is_variable() const { return kind == Kind::Variable; }
};

struct ObjectField {
  std::string_view name;
  Value value;
  SourceLocation location;
};

struct Argument {
  std::string_view name;
  Value value;
  SourceLocation location;
};

struct Directive {
  std::string_view name;
  std::vector<Argument> arguments;
  SourceLocation location;  // of the '@'
};

// A type reference as written in a variable definition: `Int`, `[Int!]`, `Uuid!` ...
struct TypeRef {
  enum class Kind : std::uint8_t { Named, List, NonNull };

  Kind kind = Kind::Named;
  std::string_view name;         // Named only
  std::vector<TypeRef> of_type;  // List and NonNull: exactly one element, the wrapped type
  SourceLocation location;

  const TypeRef& inner() const { return of_type.front(); }
  // The name of the named type under all wrappers.
  std::string_view named_type() const { return kind == Kind::Named ? name : inner().named_type(); }
};

struct Selection;
using SelectionSet = std::vector<Selection>;

struct Field {
  std::string_view alias;  // empty when the field has none
  std::string_view name;
  std::vector<Argument> arguments;
  std::vector<Directive> directives;
  SelectionSet selection_set;  // empty for a leaf
  SourceLocation location;     // of the alias, or of the name when there is no alias
  SourceLocation selection_set_location;  // of the '{', when there is a selection set

  std::string_view response_name() const { return alias.empty() ? name : alias; }
};

struct FragmentSpread {
  std::string_view name;
  SourceLocation name_location;
  std::vector<Directive> directives;
  SourceLocation location;  // of the '...'
};

struct InlineFragment {
  std::string_view type_condition;  // empty when there is none
  SourceLocation type_condition_location;
  std::vector<Directive> directives;
  SelectionSet selection_set;
  SourceLocation location;  // of the '...'
};

struct Selection {
  std::variant<Field, FragmentSpread, InlineFragment> node;

  const Field* field() const { return std::get_if<Field>(&node); }
  const FragmentSpread* fragment_spread() const { return std::get_if<FragmentSpread>(&node); }
  const InlineFragment* inline_fragment() const { return std::get_if<InlineFragment>(&node); }
  SourceLocation location() const {
    return std::visit([](const auto& n) { return n.location; }, node);
  }
};

struct VariableDefinition {
  std::string_view description;  // empty when there is none
  std::string_view name;  // without '$'
  SourceLocation name_location;
  TypeRef type;
  std::optional<Value> default_value;
  std::vector<Directive> directives;
  SourceLocation location;  // of the '$'
};

enum class OperationType : std::uint8_t { Query, Mutation, Subscription };

struct OperationDefinition {
  OperationType operation = OperationType::Query;
  std::string_view description;  // empty when there is none
  std::string_view name;  // empty for an anonymous operation
  SourceLocation name_location;
  std::vector<VariableDefinition> variable_definitions;
  std::vector<Directive> directives;
  SelectionSet selection_set;
  SourceLocation location;  // of the keyword, or of the '{' of the shorthand form
};

struct FragmentDefinition {
  std::string_view description;  // empty when there is none
  std::string_view name;
  SourceLocation name_location;
  std::string_view type_condition;
  SourceLocation type_condition_location;
  std::vector<Directive> directives;
  SelectionSet selection_set;
  SourceLocation location;  // of the keyword `fragment`
};

// A type-system definition or extension (schema, scalar, type, interface, union, enum,
// input, directive, extend ...). The parser accepts them so that validation can refuse
// them by name; the engine never executes them, so only their kind and name are kept.
struct TypeSystemDefinition {
  enum class Kind : std::uint8_t { Schema, Type, Directive };
  Kind kind = Kind::Type;
  bool extension = false;
  std::string_view name;  // empty for `schema`
  SourceLocation location;
};

using Definition = std::variant<OperationDefinition, FragmentDefinition, TypeSystemDefinition>;

class Document {
 public:
  Document() = default;
  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  std::vector<Definition> definitions;

  // Storage behind the views of the tree; used by the parser.
  std::string_view keep_source(std::string_view text);
  std::string_view keep(std::string text);

 private:
  std::unique_ptr<char[]> source_;
  std::deque<std::string> strings_;
};

std::string_view to_string(OperationType operation);

}  // namespace tovrin::graphql::ast
