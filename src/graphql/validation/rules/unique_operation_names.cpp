/*
 * Reports a named operation whose name an earlier operation in the document already used, citing
 * both name locations.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_map>

namespace tovrin::graphql::validation {
namespace {

class UniqueOperationNames final : public Visitor {
 public:
  explicit UniqueOperationNames(ValidationContext& c) : context_(c) {}
  void enter_operation(const ast::OperationDefinition& op) override {
    // Anonymous operations are skipped, so any number of them never trip this rule.
    if (op.name.empty()) return;
    const auto [it, inserted] = known_.try_emplace(op.name, op.name_location);
    if (!inserted) {
      context_.report("There can be only one operation named \"" + std::string(op.name) + "\".",
                      {it->second, op.name_location});
    }
  }

 private:
  ValidationContext& context_;
  std::unordered_map<std::string_view, SourceLocation> known_;
};

}  // namespace

RulePtr unique_operation_names(ValidationContext& c) { return std::make_unique<UniqueOperationNames>(c); }

}  // namespace tovrin::graphql::validation
