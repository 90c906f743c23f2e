/*
 * Reports each variable an operation declares but never uses, counting uses made through fragments
 * the operation reaches. enter_operation empties the list of definitions, each variable definition
 * visited afterwards is appended, and leave_operation compares that list with the names of all
 * recursive usages.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_set>

namespace tovrin::graphql::validation {
namespace {

class NoUnusedVariables final : public Visitor {
 public:
  explicit NoUnusedVariables(ValidationContext& c) : context_(c) {}
  void enter_operation(const ast::OperationDefinition&) override { definitions_.clear(); }
  // Pointers are kept rather than names so that each report can point at its own definition; two
  // unused definitions with the same name are both reported.
  void enter_variable_definition(const ast::VariableDefinition& def) override { definitions_.push_back(&def); }
  void leave_operation(const ast::OperationDefinition& op) override {
    std::unordered_set<std::string_view> used;
    // Only names matter here, so a variable used once or many times counts the same.
    for (const VariableUsage& usage : context_.recursive_variable_usages(op)) used.insert(usage.node->text);
    for (const ast::VariableDefinition* def : definitions_) {
      if (used.contains(def->name)) continue;
      const std::string name(def->name);
      // The report points only at the unused definition, not at the operation.
      context_.report(op.name.empty() ? "Variable \"$" + name + "\" is never used."
                                      : "Variable \"$" + name + "\" is never used in operation \"" +
                                            std::string(op.name) + "\".",
                      {def->location});
    }
  }

 private:
  ValidationContext& context_;
  std::vector<const ast::VariableDefinition*> definitions_;
};

}  // namespace

RulePtr no_unused_variables(ValidationContext& c) { return std::make_unique<NoUnusedVariables>(c); }

}  // namespace tovrin::graphql::validation
