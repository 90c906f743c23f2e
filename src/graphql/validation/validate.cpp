/*
 * Runs every validation rule over a document in a single walk. Each factory in kRules builds a
 * rule bound to the shared context. The unique_ptr array keeps the rules alive for the whole walk,
 * while the walker receives raw pointers and hands each node to the rules in the order listed. The
 * errors collected in the context are then moved out to the caller.
 */
#include "graphql/validation/validate.hpp"

#include "graphql/validation/context.hpp"
#include "graphql/validation/rules/rules.hpp"

#include <array>

namespace tovrin::graphql {

std::vector<GraphQLError> validate(const Schema& schema, const ast::Document& document) {
  using namespace validation;
  ValidationContext context(schema, document);
  constexpr std::array kRules = {
      &executable_definitions,      &unique_operation_names,      &lone_anonymous_operation,
      &single_field_subscriptions,  &known_type_names,            &fragments_on_composite_types,
      &variables_are_input_types,   &scalar_leafs,                &fields_on_correct_type,
      &unique_fragment_names,       &known_fragment_names,        &no_unused_fragments,
      &possible_fragment_spreads,   &no_fragment_cycles,          &unique_variable_names,
      &no_undefined_variables,      &no_unused_variables,         &known_directives,
      &unique_directives_per_location, &known_argument_names,     &unique_argument_names,
      &values_of_correct_type,      &provided_required_arguments, &variables_in_allowed_position,
      &overlapping_fields_can_be_merged, &unique_input_field_names,
  };
  std::array<RulePtr, kRules.size()> rules;
  std::array<Visitor*, kRules.size()> visitors{};
  for (std::size_t i = 0; i < kRules.size(); ++i) {
    rules[i] = kRules[i](context);
    visitors[i] = rules[i].get();
  }
  // The walker updates the context's own TypeInfo, so rules that read context.type_info() see the
  // position of the node being visited.
  Walker walker(context.mutable_type_info(), visitors, context.aborted_flag());
  walker.document(document);
  return context.take_errors();
}

}  // namespace tovrin::graphql
