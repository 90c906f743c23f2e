/*
 * The operations are counted when the document is entered. Then every unnamed operation is
 * reported if the document holds more than one operation.
 */
#include "graphql/validation/rules/rules.hpp"

namespace tovrin::graphql::validation {
namespace {

class LoneAnonymousOperation final : public Visitor {
 public:
  explicit LoneAnonymousOperation(ValidationContext& c) : context_(c) {}
  void enter_document(const ast::Document& doc) override {
    for (const ast::Definition& def : doc.definitions) {
      if (std::holds_alternative<ast::OperationDefinition>(def)) ++operations_;
    }
  }
  void enter_operation(const ast::OperationDefinition& op) override {
    // Two anonymous operations are both reported. An anonymous operation next to fragments alone
    // passes, since only operations are counted.
    if (op.name.empty() && operations_ > 1) {
      context_.report("This anonymous operation must be the only defined operation.", {op.location});
    }
  }

 private:
  ValidationContext& context_;
  std::size_t operations_ = 0;
};

}  // namespace

RulePtr lone_anonymous_operation(ValidationContext& c) { return std::make_unique<LoneAnonymousOperation>(c); }

}  // namespace tovrin::graphql::validation
