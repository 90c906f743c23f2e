/*
 * A type name met by the walker is reported when neither the schema nor a type definition in the
 * document defines it. Close names from both are suggested.
 */
#include "graphql/validation/rules/rules.hpp"
#include "graphql/validation/suggestions.hpp"

namespace tovrin::graphql::validation {
namespace {

class KnownTypeNames final : public Visitor {
 public:
  explicit KnownTypeNames(ValidationContext& c) : context_(c) {
    for (const ast::Definition& def : c.document().definitions) {
      const auto* type_system = std::get_if<ast::TypeSystemDefinition>(&def);
      // Only plain type definitions add names. Extensions and schema definitions are skipped.
      if (type_system && type_system->kind == ast::TypeSystemDefinition::Kind::Type && !type_system->extension) {
        defined_.push_back(type_system->name);
      }
    }
  }
  void enter_named_type(std::string_view name, SourceLocation location) override {
    if (context_.schema().find_type(name) != nullptr) return;
    // This is a linear scan of the document's type names, done only for names the schema does not
    // define.
    for (const std::string_view defined : defined_) {
      if (defined == name) return;
    }
    std::vector<std::string_view> names;
    for (const NamedType* type : context_.schema().types()) names.emplace_back(type->name());
    // Names defined in the document join the schema's names as suggestion candidates.
    names.insert(names.end(), defined_.begin(), defined_.end());
    context_.report("Unknown type \"" + std::string(name) + "\"." + did_you_mean(suggestion_list(name, names)),
                    {location});
  }

 private:
  ValidationContext& context_;
  std::vector<std::string_view> defined_;
};

}  // namespace

RulePtr known_type_names(ValidationContext& c) { return std::make_unique<KnownTypeNames>(c); }

}  // namespace tovrin::graphql::validation
