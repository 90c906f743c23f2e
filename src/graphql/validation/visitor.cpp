/*
 * Implements the single validation walk and the type tracking it carries. Walker descends the AST
 * in document order. Around each node it first updates TypeInfo, then calls the matching hook on
 * every visitor, recurses into children, and pops TypeInfo afterwards, so every push is matched by
 * a pop. TypeInfo keeps separate stacks for output types, parent composite types, field
 * definitions, expected input types and default flags, plus the current directive and argument.
 * The stop flag is checked between nodes, and once it is set some leave hooks are skipped.
 */
#include "graphql/validation/visitor.hpp"

namespace tovrin::graphql::validation {

namespace {

std::optional<TypeRef> root_type(const Schema& schema, ast::OperationType operation) {
  const ObjectType* root = nullptr;
  switch (operation) {
    // A query root is always present, while mutation and subscription roots may be missing, which
    // leaves the operation without a type.
    case ast::OperationType::Query: root = &schema.query_type(); break;
    case ast::OperationType::Mutation: root = schema.mutation_type(); break;
    case ast::OperationType::Subscription: root = schema.subscription_type(); break;
  }
  if (root == nullptr) return std::nullopt;
  return TypeRef(*root);
}

std::optional<TypeRef> named_of(const std::optional<TypeRef>& type) {
  if (!type) return std::nullopt;
  return TypeRef(type->named_type());
}

}  // namespace

// --- TypeInfo -----------------------------------------------------------------------

void TypeInfo::enter_operation(const ast::OperationDefinition& op) { types_.push_back(root_type(*schema_, op.operation)); }

// A named condition is resolved through the schema. An inline fragment with no condition inherits
// the enclosing type's named type. An unknown name, or one naming a non-output type, leaves the
// type unknown. A type is pushed in every case, so leave_type stays balanced.
void TypeInfo::enter_fragment(std::string_view type_condition, bool inline_fragment) {
  std::optional<TypeRef> type;
  if (!type_condition.empty()) {
    if (const NamedType* named = schema_->find_type(type_condition)) type = TypeRef(*named);
  } else if (inline_fragment) {
    type = named_of(this->type());
  }
  if (type && !type->named_type().is_output()) type.reset();
  types_.push_back(type);
}

void TypeInfo::enter_selection_set() {
  const std::optional<TypeRef> named = named_of(type());
  // Only composite types can hold fields. For a scalar or unknown type, nullptr is pushed, so
  // field lookups below it find nothing.
  parent_types_.push_back(named && named->named_type().is_composite() ? &named->named_type() : nullptr);
}

void TypeInfo::enter_field(const ast::Field& field) {
  const NamedType* parent = parent_type();
  // With no parent, or a field the parent lacks, both stacks still get a null entry, which keeps
  // leave_field balanced.
  const FieldDefinition* def = parent ? schema_->find_field(*parent, field.name) : nullptr;
  fields_.push_back(def);
  types_.push_back(def ? std::optional<TypeRef>(def->type) : std::nullopt);
}

void TypeInfo::enter_directive(const ast::Directive& directive) { directive_ = schema_->find_directive(directive.name); }

void TypeInfo::enter_argument(const ast::Argument& argument) {
  const InputValueDefinition* def = nullptr;
  // While a directive is current, an argument is looked up on the directive rather than on the
  // enclosing field.
  if (directive_ != nullptr) {
    def = directive_->find_argument(argument.name);
  } else if (const FieldDefinition* field = field_def()) {
    def = field->find_argument(argument.name);
  }
  argument_ = def;
  defaults_.push_back(def != nullptr && def->default_value.has_value());
  std::optional<TypeRef> type;
  // A definition whose type is not an input type gives no expected type.
  if (def != nullptr && def->type.named_type().is_input()) type = def->type;
  input_types_.push_back(type);
}

void TypeInfo::enter_variable_definition(const ast::VariableDefinition& def) {
  std::optional<TypeRef> type = schema_->type_from_ast(def.type);
  if (type && !type->named_type().is_input()) type.reset();
  // A variable's default value is walked with the variable's own type as its expected type and no
  // default flag.
  defaults_.push_back(false);
  input_types_.push_back(type);
}

void TypeInfo::enter_list_value() {
  const std::optional<TypeRef>& location = input_type();
  std::optional<TypeRef> item;
  if (location) {
    const TypeRef list = location->nullable();
    // The item type is the element of the unwrapped list, and a non-list expectation is passed
    // down without its non-null. For example, [Int!]! gives Int!, and Int! gives Int.
    item = list.is_list() ? list.of_type() : list;
  }
  defaults_.push_back(false);
  input_types_.push_back(item);
}

void TypeInfo::enter_object_field() {
  // No input object types: the fields of an object literal have no expected type.
  defaults_.push_back(false);
  input_types_.push_back(std::nullopt);
}

// --- Walker -------------------------------------------------------------------------

void Walker::document(const ast::Document& doc) {
  each([&](Visitor& v) { v.enter_document(doc); });
  for (const ast::Definition& def : doc.definitions) {
    // Operations and fragment definitions are walked in document order, and any other kind of
    // definition is passed over. A stop skips the rest, including leave_document.
    if (stopped()) return;
    if (const auto* op = std::get_if<ast::OperationDefinition>(&def)) {
      operation(*op);
    } else if (const auto* fragment = std::get_if<ast::FragmentDefinition>(&def)) {
      fragment_definition(*fragment);
    }
  }
  if (stopped()) return;
  each([&](Visitor& v) { v.leave_document(doc); });
}

void Walker::operation(const ast::OperationDefinition& op) {
  info_.enter_operation(op);
  each([&](Visitor& v) { v.enter_operation(op); });
  for (const ast::VariableDefinition& def : op.variable_definitions) variable_definition(def);
  // Maps the operation kind to the directive location that is passed to directive hooks.
  DirectiveLocation location = DirectiveLocation::Query;
  if (op.operation == ast::OperationType::Mutation) location = DirectiveLocation::Mutation;
  if (op.operation == ast::OperationType::Subscription) location = DirectiveLocation::Subscription;
  directives(op.directives, location);
  selection_set(op.selection_set, false);
  // leave_operation runs only when the walk was not stopped, so rules that check on leave see
  // whole operations. The type pop happens either way to keep TypeInfo balanced.
  if (!stopped()) each([&](Visitor& v) { v.leave_operation(op); });
  info_.leave_type();
}

void Walker::fragment_definition(const ast::FragmentDefinition& fragment) {
  info_.enter_fragment(fragment.type_condition, false);
  each([&](Visitor& v) { v.enter_fragment_definition(fragment); });
  each([&](Visitor& v) { v.enter_named_type(fragment.type_condition, fragment.type_condition_location); });
  directives(fragment.directives, DirectiveLocation::FragmentDefinition);
  selection_set(fragment.selection_set, false);
  info_.leave_type();
}

void Walker::variable_definition(const ast::VariableDefinition& def) {
  if (stopped()) return;
  info_.enter_variable_definition(def);
  each([&](Visitor& v) { v.enter_variable_definition(def); });
  // Type names are reported before the default value and the directives are walked.
  type_names(def.type);
  if (def.default_value) value(*def.default_value);
  directives(def.directives, DirectiveLocation::VariableDefinition);
  info_.leave_input();
}

void Walker::type_names(const ast::TypeRef& type) {
  if (type.kind == ast::TypeRef::Kind::Named) {
    each([&](Visitor& v) { v.enter_named_type(type.name, type.location); });
  } else {
    // Wrappers are peeled recursively down to the named type, so [Int!]! reports Int once.
    type_names(type.inner());
  }
}

void Walker::selection_set(const ast::SelectionSet& set, bool in_inline_fragment) {
  // An empty set returns before pushing a parent type, and the matching pop at the end is skipped
  // with it, so the stacks stay balanced.
  if (stopped() || set.empty()) return;
  info_.enter_selection_set();
  each([&](Visitor& v) { v.enter_selection_set(set, in_inline_fragment); });
  for (const ast::Selection& selection : set) {
    if (stopped()) break;
    if (const ast::Field* f = selection.field()) {
      field(*f);
    } else if (const ast::FragmentSpread* spread = selection.fragment_spread()) {
      // Spreads are not followed into their definitions; those definitions are walked on their own
      // at document level.
      each([&](Visitor& v) { v.enter_fragment_spread(*spread); });
      directives(spread->directives, DirectiveLocation::FragmentSpread);
    } else if (const ast::InlineFragment* fragment = selection.inline_fragment()) {
      info_.enter_fragment(fragment->type_condition, true);
      each([&](Visitor& v) { v.enter_inline_fragment(*fragment); });
      if (!fragment->type_condition.empty()) {
        each([&](Visitor& v) { v.enter_named_type(fragment->type_condition, fragment->type_condition_location); });
      }
      directives(fragment->directives, DirectiveLocation::InlineFragment);
      // The body of an inline fragment is flagged, so visitors can tell it from a field's
      // selection set.
      selection_set(fragment->selection_set, true);
      info_.leave_type();
    }
  }
  info_.leave_selection_set();
}

void Walker::field(const ast::Field& f) {
  info_.enter_field(f);
  each([&](Visitor& v) { v.enter_field(f); });
  arguments(f.arguments);
  directives(f.directives, DirectiveLocation::Field);
  selection_set(f.selection_set, false);
  if (!stopped()) each([&](Visitor& v) { v.leave_field(f); });
  info_.leave_field();
}

void Walker::directives(const std::vector<ast::Directive>& list, DirectiveLocation location) {
  for (const ast::Directive& directive : list) {
    if (stopped()) return;
    info_.enter_directive(directive);
    each([&](Visitor& v) { v.enter_directive(directive, location); });
    arguments(directive.arguments);
    each([&](Visitor& v) { v.leave_directive(directive); });
    info_.leave_directive();
  }
}

void Walker::arguments(const std::vector<ast::Argument>& list) {
  for (const ast::Argument& argument : list) {
    if (stopped()) return;
    info_.enter_argument(argument);
    each([&](Visitor& v) { v.enter_argument(argument); });
    value(argument.value);
    info_.leave_argument();
  }
}

void Walker::value(const ast::Value& v) {
  if (stopped()) return;
  const bool list = v.kind == ast::Value::Kind::List;
  // The item type is pushed before visitors see the list, so during a list's enter_value,
  // input_type() is already the item type and parent_input_type() holds the list's expected type.
  if (list) info_.enter_list_value();
  each([&](Visitor& visitor) { visitor.enter_value(v); });
  if (list) {
    for (const ast::Value& item : v.list) value(item);
  } else if (v.kind == ast::Value::Kind::Object) {
    for (const ast::ObjectField& field : v.fields) {
      // Each object field gets an unknown input type, pushed before its hook and popped after its
      // value.
      info_.enter_object_field();
      each([&](Visitor& visitor) { visitor.enter_object_field(field); });
      value(field.value);
      info_.leave_input();
    }
  }
  each([&](Visitor& visitor) { visitor.leave_value(v); });
  // The list's entry is popped only after leave_value, so leave hooks see the same types that
  // enter hooks saw.
  if (list) info_.leave_input();
}

}  // namespace tovrin::graphql::validation
