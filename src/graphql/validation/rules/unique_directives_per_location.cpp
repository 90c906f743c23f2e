/*
 * Reports a directive used more than once on the same node when the schema defines it as not
 * repeatable. The rule hooks every node kind that carries a directive list and checks each list on
 * its own, so the same directive on a field and on its enclosing operation is no conflict.
 * Directives the schema does not know are passed over here.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_map>

namespace tovrin::graphql::validation {
namespace {

// A directive that is not repeatable may stand only once on a node.
class UniqueDirectivesPerLocation final : public Visitor {
 public:
  explicit UniqueDirectivesPerLocation(ValidationContext& c) : context_(c) {}
  void enter_operation(const ast::OperationDefinition& op) override { check(op.directives); }
  void enter_fragment_definition(const ast::FragmentDefinition& f) override { check(f.directives); }
  void enter_variable_definition(const ast::VariableDefinition& v) override { check(v.directives); }
  void enter_field(const ast::Field& f) override { check(f.directives); }
  void enter_fragment_spread(const ast::FragmentSpread& s) override { check(s.directives); }
  void enter_inline_fragment(const ast::InlineFragment& f) override { check(f.directives); }

 private:
  void check(const std::vector<ast::Directive>& directives) {
    std::unordered_map<std::string_view, const ast::Directive*> first;
    for (const ast::Directive& directive : directives) {
      const DirectiveDefinition* def = context_.schema().find_directive(directive.name);
      if (def == nullptr || def->repeatable) continue;
      // try_emplace keeps the first occurrence, so every later repeat is reported against that
      // first one. For example, @a @a @a gives two reports, and both point back to the first @a.
      const auto [it, inserted] = first.try_emplace(directive.name, &directive);
      if (inserted) continue;
      context_.report("The directive \"@" + std::string(directive.name) + "\" can only be used once at this location.",
                      {it->second->location, directive.location});
    }
  }

  ValidationContext& context_;
};

}  // namespace

RulePtr unique_directives_per_location(ValidationContext& c) { return std::make_unique<UniqueDirectivesPerLocation>(c); }

}  // namespace tovrin::graphql::validation
