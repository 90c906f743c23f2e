/*
 * A field selected on a parent type that has no such field is reported, with a suggestion added.
 * For an abstract parent, the suggestion lists the possible object types that define the field,
 * sorted with natural_compare. When there are none, it falls back to close names among the fields
 * of an object parent.
 */
#include "graphql/validation/rules/rules.hpp"
#include "graphql/validation/suggestions.hpp"

#include <algorithm>

namespace tovrin::graphql::validation {
namespace {

class FieldsOnCorrectType final : public Visitor {
 public:
  explicit FieldsOnCorrectType(ValidationContext& c) : context_(c) {}
  void enter_field(const ast::Field& field) override {
    const NamedType* parent = context_.type_info().parent_type();
    // Nothing is reported when the parent type is unknown, or when TypeInfo found a definition for
    // the field.
    if (parent == nullptr || context_.type_info().field_def() != nullptr) return;
    // First the member types that have the field, then names close to the one asked.
    std::string suggestion = did_you_mean(suggested_types(*parent, field.name), "to use an inline fragment on");
    if (suggestion.empty()) suggestion = did_you_mean(suggested_fields(*parent, field.name));
    context_.report("Cannot query field \"" + std::string(field.name) + "\" on type \"" + parent->name() + "\"." +
                        suggestion,
                    {field.location});
  }

 private:
  std::vector<std::string> suggested_types(const NamedType& parent, std::string_view name) const {
    std::vector<std::string> out;
    if (!parent.is_abstract()) return out;
    for (const ObjectType* member : context_.schema().possible_types(parent)) {
      const FieldDefinition* def = member->find_field(name);
      // Fields marked meta are left out, so they never make a member type a suggestion.
      if (def != nullptr && !def->meta) out.push_back(member->name());
    }
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return natural_compare(a, b) < 0; });
    return out;
  }

  static std::vector<std::string> suggested_fields(const NamedType& parent, std::string_view name) {
    const ObjectType* object = parent.as_object();
    // Only an object parent's fields are offered. For any other parent the list is empty, and
    // did_you_mean gets no names.
    if (object == nullptr) return {};
    std::vector<std::string_view> names;
    for (const FieldDefinition& def : object->fields()) {
      if (!def.meta) names.emplace_back(def.name);
    }
    return suggestion_list(name, names);
  }

  ValidationContext& context_;
};

}  // namespace

RulePtr fields_on_correct_type(ValidationContext& c) { return std::make_unique<FieldsOnCorrectType>(c); }

}  // namespace tovrin::graphql::validation
