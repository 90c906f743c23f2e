/*
 * When the document is entered, each type system definition in it is reported as not executable,
 * one error per definition. Operations and fragments are skipped.
 */
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

// Only operations and fragments can be executed.
class ExecutableDefinitions final : public Visitor {
 public:
  explicit ExecutableDefinitions(ValidationContext& c) : context_(c) {}
  void enter_document(const ast::Document& doc) override {
    for (const ast::Definition& def : doc.definitions) {
      const auto* type_system = std::get_if<ast::TypeSystemDefinition>(&def);
      if (type_system == nullptr) continue;
      std::string text = "The ";
      // A schema definition has no name, so it gets the fixed word. Other kinds quote their name,
      // for example: The "Query" definition is not executable.
      if (type_system->kind == ast::TypeSystemDefinition::Kind::Schema) {
        text += "schema";
      } else {
        text += '"';
        text += type_system->name;
        text += '"';
      }
      text += " definition is not executable.";
      context_.report(std::move(text), {type_system->location});
    }
  }

 private:
  ValidationContext& context_;
};

}  // namespace

RulePtr executable_definitions(ValidationContext& c) { return std::make_unique<ExecutableDefinitions>(c); }

}  // namespace tovrin::graphql::validation
