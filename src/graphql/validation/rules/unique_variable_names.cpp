/*
 * Reports variable names defined more than once in one operation's variable list. Each operation
 * is checked on its own, so two operations may reuse a name.
 */
#include "graphql/validation/grouping.hpp"
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class UniqueVariableNames final : public Visitor {
 public:
  explicit UniqueVariableNames(ValidationContext& c) : context_(c) {}
  void enter_operation(const ast::OperationDefinition& op) override {
    // Grouped by name in order of first appearance.
    GroupedByName<SourceLocation> groups;
    for (const ast::VariableDefinition& def : op.variable_definitions) groups.add(def.name, def.name_location);
    for (auto& [name, locations] : groups.groups()) {
      if (locations.size() > 1) {
        // Each duplicated name gets one report carrying every location of that name. For example,
        // $a, $b, $a gives a single report with two locations. The locations are moved out because
        // the groups are dropped afterwards.
        context_.report("There can be only one variable named \"$" + std::string(name) + "\".", std::move(locations));
      }
    }
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr unique_variable_names(ValidationContext& c) { return std::make_unique<UniqueVariableNames>(c); }

}  // namespace tovrin::graphql::validation
