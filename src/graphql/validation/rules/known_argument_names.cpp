/*
 * An argument whose name has no definition is reported, on directives and on fields, with close
 * names suggested from the defined arguments. Directive arguments are checked all at once when the
 * directive is entered. Field arguments are checked one by one as the walker enters them, using
 * TypeInfo's current field and argument. A counter of open directives keeps the field check away
 * from directive arguments.
 */
#include "graphql/validation/rules/rules.hpp"
#include "graphql/validation/suggestions.hpp"

namespace tovrin::graphql::validation {
namespace {

std::vector<std::string_view> names_of(const std::vector<InputValueDefinition>& arguments) {
  std::vector<std::string_view> names;
  for (const InputValueDefinition& argument : arguments) names.emplace_back(argument.name);
  return names;
}

class KnownArgumentNames final : public Visitor {
 public:
  explicit KnownArgumentNames(ValidationContext& c) : context_(c) {}

  void enter_directive(const ast::Directive& directive, DirectiveLocation) override {
    // The count goes up before the early return, so leave_directive's decrement matches even for
    // directives the schema does not know.
    ++in_directive_;
    const DirectiveDefinition* def = context_.schema().find_directive(directive.name);
    // An unknown directive's arguments are not checked here, because there is no definition to
    // compare them with.
    if (def == nullptr) return;
    for (const ast::Argument& argument : directive.arguments) {
      if (def->find_argument(argument.name) != nullptr) continue;
      context_.report("Unknown argument \"" + std::string(argument.name) + "\" on directive \"@" +
                          std::string(directive.name) + "\"." +
                          did_you_mean(suggestion_list(argument.name, names_of(def->arguments))),
                      {argument.location});
    }
  }
  void leave_directive(const ast::Directive&) override { --in_directive_; }

  void enter_argument(const ast::Argument& argument) override {
    // Arguments inside a directive were already checked in enter_directive.
    if (in_directive_ > 0) return;
    const TypeInfo& info = context_.type_info();
    const FieldDefinition* field = info.field_def();
    // A known argument name gives TypeInfo an argument definition. Without a field definition or
    // parent type there is nothing to check against, so those cases return as well.
    if (info.argument() != nullptr || field == nullptr || info.parent_type() == nullptr) return;
    context_.report("Unknown argument \"" + std::string(argument.name) + "\" on field \"" +
                        info.parent_type()->name() + "." + field->name + "\"." +
                        did_you_mean(suggestion_list(argument.name, names_of(field->arguments))),
                    {argument.location});
  }

 private:
  ValidationContext& context_;
  int in_directive_ = 0;
};

}  // namespace

RulePtr known_argument_names(ValidationContext& c) { return std::make_unique<KnownArgumentNames>(c); }

}  // namespace tovrin::graphql::validation
