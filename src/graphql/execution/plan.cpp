/*
 * Collects the fields a selection set asks of an object type and caches each set in an arena,
 * keyed by parent field and object type. The constructor indexes fragments; root_fields and
 * sub_fields collect on first request; arguments coerces once per collected field. arena_ is a
 * deque, so the references it hands out stay valid as it grows, which seen_ and child_fields rely
 * on.
 */
#include "graphql/execution/plan.hpp"

#include <algorithm>

namespace tovrin::graphql::execution {

namespace json = boost::json;

Plan::Plan(const Schema& schema, const ast::Document& document, const ast::OperationDefinition& operation,
           const VariableValues& variables)
    : schema_(schema), operation_(operation), variables_(variables) {
  for (const ast::Definition& d : document.definitions) {
    // With duplicate fragment names, emplace keeps the first.
    if (const auto* f = std::get_if<ast::FragmentDefinition>(&d)) fragments_.emplace(f->name, f);
  }
}

CollectedFields& Plan::root_fields(const ObjectType& root) {
  // A null field pointer keys the root selection, which no CollectedField owns.
  auto key = std::make_pair(static_cast<const CollectedField*>(nullptr), &root);
  if (auto it = seen_.find(key); it != seen_.end()) return *it->second;
  CollectedFields& out = arena_.emplace_back();
  // One visited list serves the whole collection, so each fragment is expanded at most once within
  // it.
  std::vector<std::string_view> visited;
  collect(root, operation_.selection_set, out, visited);
  seen_.emplace(key, &out);
  return out;
}

CollectedFields& Plan::sub_fields(CollectedField& field, const ObjectType& type) {
  // The same field completed again for the same type reuses the pointer cached on it; when types
  // alternate, the map supplies the set.
  if (field.child_type == &type) return *field.child_fields;
  auto key = std::make_pair(static_cast<const CollectedField*>(&field), &type);
  CollectedFields* out = nullptr;
  if (auto it = seen_.find(key); it != seen_.end()) {
    out = it->second;
  } else {
    out = &arena_.emplace_back();
    // The sub-selections of every merged node feed one set, so `a { x }` and `a { y }` give both
    // fields under `a`.
    for (const ast::Field* node : field.nodes) {
      std::vector<std::string_view> visited;
      collect(type, node->selection_set, *out, visited);
    }
    seen_.emplace(key, out);
  }
  field.child_type = &type;
  field.child_fields = out;
  return *out;
}

const Arguments* Plan::arguments(CollectedField& field) {
  // The flag is set before coercion, so a failure is remembered and not retried.
  if (!field.arguments_ready) {
    field.arguments_ready = true;
    auto coerced = coerce_arguments(*field.definition, field.node(), variables_);
    if (coerced) {
      field.arguments = std::move(coerced).value();
    } else {
      field.argument_error = std::move(coerced).error();
    }
  }
  return field.argument_error ? nullptr : &field.arguments;
}

bool Plan::included(const std::vector<ast::Directive>& directives) const {
  for (const ast::Directive& d : directives) {
    const bool skip = d.name == "skip";
    if (!skip && d.name != "include") continue;
    for (const ast::Argument& a : d.arguments) {
      if (a.name != "if") continue;
      bool value = false;
      // A missing or non-boolean variable counts as false, as does a non-boolean literal.
      if (a.value.kind == ast::Value::Kind::Variable) {
        auto it = variables_.find(a.value.text);
        value = it != variables_.end() && it->value().is_bool() && it->value().get_bool();
      } else {
        value = a.value.kind == ast::Value::Kind::Boolean && a.value.boolean();
      }
      // @skip(if: true) or @include(if: false) excludes the selection.
      if (skip == value) return false;
    }
  }
  return true;
}

bool Plan::applies(const ObjectType& type, std::string_view condition) const {
  // A fragment with no type condition applies to every type.
  if (condition.empty() || condition == type.name()) return true;
  const NamedType* t = schema_.find_type(condition);
  return t != nullptr && schema_.is_possible_type(*t, type);
}

void Plan::collect(const ObjectType& type, const ast::SelectionSet& set, CollectedFields& out,
                   std::vector<std::string_view>& visited) const {
  for (const ast::Selection& selection : set) {
    if (const ast::Field* field = selection.field()) {
      if (!included(field->directives)) continue;
      const std::string_view name = field->response_name();
      // Merging keeps the position of a name's first occurrence, which sets response order.
      auto it = std::find_if(out.begin(), out.end(), [&](const CollectedField& c) { return c.response_name == name; });
      if (it != out.end()) {
        it->nodes.push_back(field);
        continue;
      }
      CollectedField& c = out.emplace_back();
      c.response_name = name;
      c.definition = schema_.find_field(type, field->name);
      c.nodes.push_back(field);
    } else if (const ast::FragmentSpread* spread = selection.fragment_spread()) {
      if (!included(spread->directives)) continue;
      // A fragment already expanded or rejected in this collection is skipped; this also ends
      // fragment cycles.
      if (std::find(visited.begin(), visited.end(), spread->name) != visited.end()) continue;
      visited.push_back(spread->name);
      auto it = fragments_.find(spread->name);
      if (it == fragments_.end() || !applies(type, it->second->type_condition)) continue;
      collect(type, it->second->selection_set, out, visited);
    } else if (const ast::InlineFragment* inline_fragment = selection.inline_fragment()) {
      if (!included(inline_fragment->directives)) continue;
      if (!applies(type, inline_fragment->type_condition)) continue;
      collect(type, inline_fragment->selection_set, out, visited);
    }
  }
}

Result<Arguments, std::string> coerce_arguments(const FieldDefinition& definition, const ast::Field& node,
                                                const VariableValues& variables) {
  // A field with no declared arguments ignores any the node passes.
  if (definition.arguments.empty()) return Arguments();
  std::vector<std::optional<json::value>> values;
  values.reserve(definition.arguments.size());
  static const json::value null_value;
  for (const InputValueDefinition& arg : definition.arguments) {
    const ast::Argument* given = nullptr;
    for (const ast::Argument& a : node.arguments) {
      if (a.name == arg.name) {
        given = &a;
        break;
      }
    }
    const json::value* variable_value = nullptr;
    // A variable reference counts as given only when that variable has a coerced value.
    bool has_value = given != nullptr;
    if (given != nullptr && given->value.kind == ast::Value::Kind::Variable) {
      auto it = variables.find(given->value.text);
      has_value = it != variables.end();
      if (has_value) variable_value = &it->value();
    }
    if (!has_value) {
      // An absent argument takes its default, else fails if non-null, else stays nullopt, unlike
      // an explicit null.
      if (arg.default_value) {
        values.emplace_back(*arg.default_value);
        continue;
      }
      if (arg.type.is_non_null()) {
        auto converted = coerce_input(arg.type, InputView::json(null_value), nullptr);
        return fail("Missing argument `" + arg.name + "`: " + (converted ? std::string() : converted.error()));
      }
      values.emplace_back(std::nullopt);
      continue;
    }
    // Variable values are already coerced and are copied as they are; only null against a non-null
    // type is rejected.
    if (variable_value != nullptr) {
      if (variable_value->is_null() && arg.type.is_non_null()) {
        auto converted = coerce_input(arg.type, InputView::json(null_value), nullptr);
        return fail(converted ? std::string() : converted.error());
      }
      values.emplace_back(*variable_value);
      continue;
    }
    // Literals are coerced with the variables, for references nested inside them.
    auto coerced = coerce_input(arg.type, InputView::literal(given->value), &variables);
    if (!coerced) return fail(std::move(coerced).error());
    values.emplace_back(std::move(coerced).value());
  }
  return Arguments(&definition.arguments, std::move(values));
}

}  // namespace tovrin::graphql::execution
