// The validation rules, in the order they run. Each is a Visitor made for one
// validation of one document.
#pragma once

#include "graphql/validation/context.hpp"
#include "graphql/validation/visitor.hpp"

#include <memory>

namespace tovrin::graphql::validation {

using RulePtr = std::unique_ptr<Visitor>;

// Each factory returns a new rule that keeps a reference to the given context, so the context must
// outlive the rule.
RulePtr executable_definitions(ValidationContext&);
RulePtr unique_operation_names(ValidationContext&);
RulePtr lone_anonymous_operation(ValidationContext&);
RulePtr single_field_subscriptions(ValidationContext&);
RulePtr known_type_names(ValidationContext&);
RulePtr fragments_on_composite_types(ValidationContext&);
RulePtr variables_are_input_types(ValidationContext&);
RulePtr scalar_leafs(ValidationContext&);
RulePtr fields_on_correct_type(ValidationContext&);
RulePtr unique_fragment_names(ValidationContext&);
RulePtr known_fragment_names(ValidationContext&);
// This rule does its work in leave_document, only after every operation has been visited.
RulePtr no_unused_fragments(ValidationContext&);
RulePtr possible_fragment_spreads(ValidationContext&);
RulePtr no_fragment_cycles(ValidationContext&);
RulePtr unique_variable_names(ValidationContext&);
// This rule and no_unused_variables follow usages through fragment spreads, using the context's
// recursive variable usages.
RulePtr no_undefined_variables(ValidationContext&);
RulePtr no_unused_variables(ValidationContext&);
RulePtr known_directives(ValidationContext&);
RulePtr unique_directives_per_location(ValidationContext&);
RulePtr known_argument_names(ValidationContext&);
RulePtr unique_argument_names(ValidationContext&);
RulePtr values_of_correct_type(ValidationContext&);
RulePtr provided_required_arguments(ValidationContext&);
RulePtr variables_in_allowed_position(ValidationContext&);
// This rule keeps caches and a cost budget for the whole document, and once the budget is used up
// it aborts the validation through the context.
RulePtr overlapping_fields_can_be_merged(ValidationContext&);
RulePtr unique_input_field_names(ValidationContext&);

}  // namespace tovrin::graphql::validation
