/*
 * Reports a field name repeated inside one object literal. Each object value pushes a fresh name
 * map on entry and pops it on exit, so in {a: {a: 1}, b: 2} the inner and outer a are kept in
 * separate maps.
 */
#include "graphql/validation/rules/rules.hpp"

#include <unordered_map>

namespace tovrin::graphql::validation {
namespace {

class UniqueInputFieldNames final : public Visitor {
 public:
  explicit UniqueInputFieldNames(ValidationContext& c) : context_(c) {}
  void enter_value(const ast::Value& value) override {
    if (value.kind == ast::Value::Kind::Object) known_.emplace_back();
  }
  void leave_value(const ast::Value& value) override {
    if (value.kind == ast::Value::Kind::Object) known_.pop_back();
  }
  void enter_object_field(const ast::ObjectField& field) override {
    // back() is the innermost object's map. The walker calls this hook only between that object's
    // enter_value and leave_value, so the stack is never empty here.
    const auto [it, inserted] = known_.back().try_emplace(field.name, field.location);
    if (!inserted) {
      context_.report("There can be only one input field named \"" + std::string(field.name) + "\".",
                      {it->second, field.location});
    }
  }

 private:
  ValidationContext& context_;
  std::vector<std::unordered_map<std::string_view, SourceLocation>> known_;
};

}  // namespace

RulePtr unique_input_field_names(ValidationContext& c) { return std::make_unique<UniqueInputFieldNames>(c); }

}  // namespace tovrin::graphql::validation
