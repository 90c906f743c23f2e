/*
 * A directive is reported when the schema does not define it, or when it is used at a location its
 * definition does not allow.
 */
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class KnownDirectives final : public Visitor {
 public:
  explicit KnownDirectives(ValidationContext& c) : context_(c) {}
  void enter_directive(const ast::Directive& directive, DirectiveLocation location) override {
    const DirectiveDefinition* def = context_.schema().find_directive(directive.name);
    const std::string name(directive.name);
    if (def == nullptr) {
      context_.report("Unknown directive \"@" + name + "\".", {directive.location});
    } else if (!def->allows(location)) {
      context_.report("Directive \"@" + name + "\" may not be used on " + std::string(to_string(location)) + ".",
                      {directive.location});
    }
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr known_directives(ValidationContext& c) { return std::make_unique<KnownDirectives>(c); }

}  // namespace tovrin::graphql::validation
