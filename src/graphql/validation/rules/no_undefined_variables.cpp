/*
 * Reports each variable that an operation uses, directly or through fragments it reaches, but does
 * not declare. enter_operation empties the set of declared names, each variable definition visited
 * after it adds its name, and leave_operation checks every recursive usage against that set.
 * Variable definitions must therefore be visited between entering and leaving their operation.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_set>

namespace tovrin::graphql::validation {
namespace {

class NoUndefinedVariables final : public Visitor {
 public:
  explicit NoUndefinedVariables(ValidationContext& c) : context_(c) {}
  void enter_operation(const ast::OperationDefinition&) override { defined_.clear(); }
  void enter_variable_definition(const ast::VariableDefinition& def) override { defined_.insert(def.name); }
  void leave_operation(const ast::OperationDefinition& op) override {
    for (const VariableUsage& usage : context_.recursive_variable_usages(op)) {
      // Usages are checked one by one with no deduplication, so an undeclared variable used three
      // times yields three reports.
      if (defined_.contains(usage.node->text)) continue;
      const std::string name(usage.node->text);
      // Each report carries two locations, the usage and then the operation, and the operation
      // name is left out of the message when the operation is anonymous.
      context_.report(op.name.empty() ? "Variable \"$" + name + "\" is not defined."
                                      : "Variable \"$" + name + "\" is not defined by operation \"" +
                                            std::string(op.name) + "\".",
                      {usage.node->location, op.location});
    }
  }

 private:
  ValidationContext& context_;
  // Holds views into the parsed document's names, so the document must outlive each
  // leave_operation call.
  std::unordered_set<std::string_view> defined_;
};

}  // namespace

RulePtr no_undefined_variables(ValidationContext& c) { return std::make_unique<NoUndefinedVariables>(c); }

}  // namespace tovrin::graphql::validation
