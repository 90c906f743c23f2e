/*
 * Reports each argument name that appears more than once on the same field or directive. Arguments
 * are grouped by name, and each repeated name gets one report listing the locations of all its
 * occurrences.
 */
#include "graphql/validation/grouping.hpp"
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class UniqueArgumentNames final : public Visitor {
 public:
  explicit UniqueArgumentNames(ValidationContext& c) : context_(c) {}
  void enter_field(const ast::Field& field) override { check(field.arguments); }
  void enter_directive(const ast::Directive& directive, DirectiveLocation) override { check(directive.arguments); }

 private:
  void check(const std::vector<ast::Argument>& arguments) {
    GroupedByName<SourceLocation> groups;
    for (const ast::Argument& argument : arguments) groups.add(argument.name, argument.location);
    for (auto& [name, locations] : groups.groups()) {
      // A name used once is fine; a name used n times gives a single report with n locations.
      if (locations.size() > 1) {
        context_.report("There can be only one argument named \"" + std::string(name) + "\".", std::move(locations));
      }
    }
  }

  ValidationContext& context_;
};

}  // namespace

RulePtr unique_argument_names(ValidationContext& c) { return std::make_unique<UniqueArgumentNames>(c); }

}  // namespace tovrin::graphql::validation
