// The walk over an executable document that every validation rule takes part in: one
// pass visits each node once and hands it to all rules in turn, with the type
// information of the place (parent type, field, argument, expected input type) kept
// by TypeInfo.
#pragma once

#include "graphql/language/ast.hpp"
#include "graphql/schema/schema.hpp"

#include <optional>
#include <span>
#include <vector>

namespace tovrin::graphql::validation {

// What the walk knows about the place of the node being visited.
class TypeInfo {
 public:
  explicit TypeInfo(const Schema& schema) : schema_(&schema) {}

  // The output type of the current field, operation root or fragment.
  const std::optional<TypeRef>& type() const { return top(types_); }
  // The composite type whose selection set is being visited.
  const NamedType* parent_type() const { return parent_types_.empty() ? nullptr : parent_types_.back(); }
  const FieldDefinition* field_def() const { return fields_.empty() ? nullptr : fields_.back(); }
  const DirectiveDefinition* directive() const { return directive_; }
  const InputValueDefinition* argument() const { return argument_; }
  // The type the current input value must have, and the type of the value around it.
  const std::optional<TypeRef>& input_type() const { return top(input_types_); }
  const std::optional<TypeRef>& parent_input_type() const {
    static const std::optional<TypeRef> none;
    return input_types_.size() < 2 ? none : input_types_[input_types_.size() - 2];
  }
  // Whether the current input position has a default value (an argument default).
  bool has_default() const { return !defaults_.empty() && defaults_.back(); }

  // Called by the walker around each node.
  void enter_operation(const ast::OperationDefinition& op);
  void enter_fragment(std::string_view type_condition, bool inline_fragment);
  void enter_selection_set();
  void enter_field(const ast::Field& field);
  void enter_directive(const ast::Directive& directive);
  void enter_argument(const ast::Argument& argument);
  void enter_variable_definition(const ast::VariableDefinition& def);
  void enter_list_value();
  void enter_object_field();
  void leave_type() { types_.pop_back(); }
  void leave_selection_set() { parent_types_.pop_back(); }
  void leave_field() {
    fields_.pop_back();
    types_.pop_back();
  }
  void leave_directive() { directive_ = nullptr; }
  void leave_argument() {
    argument_ = nullptr;
    leave_input();
  }
  void leave_input() {
    defaults_.pop_back();
    input_types_.pop_back();
  }

 private:
  static const std::optional<TypeRef>& top(const std::vector<std::optional<TypeRef>>& stack) {
    static const std::optional<TypeRef> none;
    return stack.empty() ? none : stack.back();
  }

  const Schema* schema_;
  std::vector<std::optional<TypeRef>> types_;
  std::vector<const NamedType*> parent_types_;
  std::vector<const FieldDefinition*> fields_;
  std::vector<std::optional<TypeRef>> input_types_;
  std::vector<bool> defaults_;
  const DirectiveDefinition* directive_ = nullptr;
  const InputValueDefinition* argument_ = nullptr;
};

// A rule's view of the walk. Every hook has an empty default.
class Visitor {
 public:
  virtual ~Visitor() = default;

  virtual void enter_document(const ast::Document&) {}
  virtual void leave_document(const ast::Document&) {}
  virtual void enter_operation(const ast::OperationDefinition&) {}
  virtual void leave_operation(const ast::OperationDefinition&) {}
  virtual void enter_fragment_definition(const ast::FragmentDefinition&) {}
  virtual void enter_variable_definition(const ast::VariableDefinition&) {}
  // `in_inline_fragment`: the set is the body of an inline fragment.
  virtual void enter_selection_set(const ast::SelectionSet&, bool /*in_inline_fragment*/) {}
  virtual void enter_field(const ast::Field&) {}
  virtual void leave_field(const ast::Field&) {}
  virtual void enter_fragment_spread(const ast::FragmentSpread&) {}
  virtual void enter_inline_fragment(const ast::InlineFragment&) {}
  virtual void enter_directive(const ast::Directive&, DirectiveLocation) {}
  virtual void leave_directive(const ast::Directive&) {}
  virtual void enter_argument(const ast::Argument&) {}
  virtual void enter_value(const ast::Value&) {}
  virtual void leave_value(const ast::Value&) {}
  virtual void enter_object_field(const ast::ObjectField&) {}
  // A type name in a variable definition or a type condition.
  virtual void enter_named_type(std::string_view, SourceLocation) {}
};

// Walks definitions with `type_info` kept up to date, handing every node to `visitors`
// in order. `stop` is checked between nodes (the error limit ends a walk early).
class Walker {
 public:
  Walker(TypeInfo& type_info, std::span<Visitor* const> visitors, const bool* stop = nullptr)
      : info_(type_info), visitors_(visitors), stop_(stop) {}

  void document(const ast::Document& doc);
  void operation(const ast::OperationDefinition& op);
  void fragment_definition(const ast::FragmentDefinition& fragment);

 private:
  bool stopped() const { return stop_ != nullptr && *stop_; }
  void variable_definition(const ast::VariableDefinition& def);
  void selection_set(const ast::SelectionSet& set, bool in_inline_fragment);
  void field(const ast::Field& field);
  void directives(const std::vector<ast::Directive>& list, DirectiveLocation location);
  void arguments(const std::vector<ast::Argument>& list);
  void value(const ast::Value& value);
  void type_names(const ast::TypeRef& type);

  template <class F>
  void each(F&& f) {
    for (Visitor* v : visitors_) f(*v);
  }

  TypeInfo& info_;
  std::span<Visitor* const> visitors_;
  const bool* stop_;
};

}  // namespace tovrin::graphql::validation
