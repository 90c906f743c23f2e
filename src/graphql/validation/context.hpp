// What the rules share while one document is validated: the schema, the document, its
// fragments by name, the errors found so far, and the answers to questions several
// rules ask (which fragments an operation reaches, where its variables are used).
#pragma once

#include "graphql/error.hpp"
#include "graphql/language/ast.hpp"
#include "graphql/schema/schema.hpp"
#include "graphql/validation/visitor.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovrin::graphql::validation {

// A variable as used at one place: the expected type there (none when unknown) and
// whether the place has a default of its own.
struct VariableUsage {
  const ast::Value* node = nullptr;
  std::optional<TypeRef> type;
  bool has_default = false;
};

class ValidationContext {
 public:
  // After this many errors validation stops with one more error saying so.
  static constexpr std::size_t kMaxErrors = 100;

  ValidationContext(const Schema& schema, const ast::Document& document);

  const Schema& schema() const { return *schema_; }
  const ast::Document& document() const { return *document_; }
  const TypeInfo& type_info() const { return type_info_; }
  TypeInfo& mutable_type_info() { return type_info_; }

  void report(std::string message, std::vector<SourceLocation> locations);
  // Ends validation with "Validation aborted." (a rule ran out of its work budget).
  void abort();
  bool aborted() const { return aborted_; }
  const bool* aborted_flag() const { return &aborted_; }
  std::vector<GraphQLError> take_errors() { return std::move(errors_); }

  // The fragment of that name (the last one, when a name is defined twice).
  const ast::FragmentDefinition* fragment(std::string_view name) const;
  // The spreads inside a selection set, through fields and inline fragments but not
  // into other fragments.
  const std::vector<const ast::FragmentSpread*>& fragment_spreads(const ast::SelectionSet& set);
  // Every fragment an operation reaches, directly or through other fragments.
  const std::vector<const ast::FragmentDefinition*>& recursively_referenced_fragments(
      const ast::OperationDefinition& op);
  // The variable usages of the operation and of every fragment it reaches.
  const std::vector<VariableUsage>& recursive_variable_usages(const ast::OperationDefinition& op);

 private:
  template <class Node>
  const std::vector<VariableUsage>& variable_usages(const Node& node);

  const Schema* schema_;
  const ast::Document* document_;
  TypeInfo type_info_;
  std::unordered_map<std::string_view, const ast::FragmentDefinition*> fragments_;
  std::vector<GraphQLError> errors_;
  bool aborted_ = false;
  std::map<const void*, std::vector<const ast::FragmentSpread*>> spreads_;
  std::map<const void*, std::vector<const ast::FragmentDefinition*>> referenced_;
  std::map<const void*, std::vector<VariableUsage>> usages_;
  std::map<const void*, std::vector<VariableUsage>> recursive_usages_;
};

// "Int!", "[Uuid]": a type as messages show it.
inline std::string inspect(const TypeRef& type) { return type.to_string(); }

}  // namespace tovrin::graphql::validation
