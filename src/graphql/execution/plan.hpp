// Field collection for one operation: which fields of an object type a selection set
// asks for (fragments, type conditions, @skip and @include applied), merged by response
// name, with their coerced arguments. Each set is collected once per request (and once
// per subscription) and shared by every object of that type, so a list of 100 entries
// looks up its fields, and coerces their arguments, once.
#pragma once

#include "graphql/language/ast.hpp"
#include "graphql/schema/input_coercion.hpp"
#include "graphql/schema/schema.hpp"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovrin::graphql::execution {

struct CollectedField;
using CollectedFields = std::vector<CollectedField>;

struct CollectedField {
  std::string_view response_name;
  const FieldDefinition* definition = nullptr;  // null: the type has no such field
  std::vector<const ast::Field*> nodes;         // every node merged under this name; the first decides

  // Filled on first use.
  bool arguments_ready = false;
  Arguments arguments;
  std::optional<std::string> argument_error;
  // The sub-selection last collected, for the object type it was collected for.
  const ObjectType* child_type = nullptr;
  CollectedFields* child_fields = nullptr;

  const ast::Field& node() const { return *nodes.front(); }
};

class Plan {
 public:
  Plan(const Schema& schema, const ast::Document& document, const ast::OperationDefinition& operation,
       const VariableValues& variables);
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  const Schema& schema() const { return schema_; }
  const ast::OperationDefinition& operation() const { return operation_; }
  const VariableValues& variables() const { return variables_; }

  // The fields that the operation's own selection set asks of the root type.
  CollectedFields& root_fields(const ObjectType& root);
  // The fields that `field`'s sub-selection asks of `type`.
  CollectedFields& sub_fields(CollectedField& field, const ObjectType& type);
  // The coerced arguments of `field`, or null with `field.argument_error` set.
  const Arguments* arguments(CollectedField& field);

 private:
  void collect(const ObjectType& type, const ast::SelectionSet& set, CollectedFields& out,
               std::vector<std::string_view>& visited) const;
  bool included(const std::vector<ast::Directive>& directives) const;
  bool applies(const ObjectType& type, std::string_view condition) const;

  const Schema& schema_;
  const ast::OperationDefinition& operation_;
  const VariableValues& variables_;
  std::unordered_map<std::string_view, const ast::FragmentDefinition*> fragments_;
  std::deque<CollectedFields> arena_;
  std::map<std::pair<const CollectedField*, const ObjectType*>, CollectedFields*> seen_;
};

// Coerces the arguments of one field node for `definition`, in declared order; the first
// failure gives its message ("Missing argument `id`: Expected `String`, found: null").
Result<Arguments, std::string> coerce_arguments(const FieldDefinition& definition, const ast::Field& node,
                                                const VariableValues& variables);

}  // namespace tovrin::graphql::execution
