/*
 * Checks that a subscription selects exactly one root field, and that none of its root fields is
 * an introspection field. Root selections are gathered by collect, which follows fragment spreads
 * and inline fragments that could apply to the subscription root type and leaves out those
 * excluded by literal @skip or @include arguments. The fields are then grouped by response name
 * for both checks.
 */
#include "graphql/validation/grouping.hpp"
#include "graphql/validation/rules/rules.hpp"

#include <unordered_set>

namespace tovrin::graphql::validation {
namespace {

// A subscription selects exactly one root field, and not an introspection field.
class SingleFieldSubscriptions final : public Visitor {
 public:
  explicit SingleFieldSubscriptions(ValidationContext& c) : context_(c) {}

  void enter_operation(const ast::OperationDefinition& op) override {
    if (op.operation != ast::OperationType::Subscription) return;
    const ObjectType* root = context_.schema().subscription_type();
    // If the schema has no subscription root type, there is nothing to check against.
    if (root == nullptr) return;
    GroupedByName<const ast::Field*> grouped;
    // Each fragment name is followed at most once, which also stops spread cycles.
    std::unordered_set<std::string_view> visited;
    collect(*root, op.selection_set, grouped, visited);
    const auto& groups = grouped.groups();
    const std::string name(op.name);
    // The report points at every field outside the first response-name group. For example,
    // subscription { a b b } points at both b fields.
    if (groups.size() > 1) {
      std::vector<SourceLocation> extra;
      for (std::size_t i = 1; i < groups.size(); ++i) {
        for (const ast::Field* field : groups[i].second) extra.push_back(field->location);
      }
      context_.report(op.name.empty() ? "Anonymous Subscription must select only one top level field."
                                      : "Subscription \"" + name + "\" must select only one top level field.",
                      std::move(extra));
    }
    for (const auto& [response_name, fields] : groups) {
      // Only the first field's name in each group is checked, and __typename gets its own message.
      const std::string_view field_name = fields.front()->name;
      if (!field_name.starts_with("__")) continue;
      std::vector<SourceLocation> locations;
      for (const ast::Field* field : fields) locations.push_back(field->location);
      if (field_name == "__typename") {
        context_.report("`__typename` may not be included as a root field in a subscription operation",
                        std::move(locations));
      } else {
        context_.report(op.name.empty()
                            ? "Anonymous Subscription must not select an introspection top level field."
                            : "Subscription \"" + name + "\" must not select an introspection top level field.",
                        std::move(locations));
      }
    }
  }

 private:
  // @skip(if: true) and @include(if: false) written as literals leave a selection out;
  // no variable values are known here.
  static bool included(const std::vector<ast::Directive>& directives) {
    // For @skip a literal true returns false, and for @include a literal false returns false.
    // Arguments given as variables, or not named if, leave the selection included.
    for (const ast::Directive& directive : directives) {
      const bool skip = directive.name == "skip";
      if (!skip && directive.name != "include") continue;
      for (const ast::Argument& argument : directive.arguments) {
        if (argument.name != "if" || argument.value.kind != ast::Value::Kind::Boolean) continue;
        if (argument.value.boolean() == skip) return false;
      }
    }
    return true;
  }

  // An empty condition matches. Otherwise the type must be the root itself, or an abstract type
  // that has the root among its possible types; an unknown type never matches.
  bool condition_matches(std::string_view condition, const ObjectType& root) const {
    if (condition.empty()) return true;
    const NamedType* type = context_.schema().find_type(condition);
    if (type == nullptr) return false;
    if (type == &root) return true;
    return type->is_abstract() && context_.schema().is_possible_type(*type, root);
  }

  void collect(const ObjectType& root, const ast::SelectionSet& set,
               GroupedByName<const ast::Field*>& groups, std::unordered_set<std::string_view>& visited) {
    for (const ast::Selection& selection : set) {
      if (const ast::Field* field = selection.field()) {
        if (!included(field->directives)) continue;
        groups.add(field->response_name(), field);
      } else if (const ast::FragmentSpread* spread = selection.fragment_spread()) {
        // A spread is marked visited only once it is included, so a skipped spread of a name can
        // be followed by a later spread of the same name.
        if (visited.contains(spread->name) || !included(spread->directives)) continue;
        visited.insert(spread->name);
        const ast::FragmentDefinition* fragment = context_.fragment(spread->name);
        if (fragment == nullptr || !condition_matches(fragment->type_condition, root)) continue;
        collect(root, fragment->selection_set, groups, visited);
      } else if (const ast::InlineFragment* fragment = selection.inline_fragment()) {
        if (!included(fragment->directives) || !condition_matches(fragment->type_condition, root)) continue;
        collect(root, fragment->selection_set, groups, visited);
      }
    }
  }

  ValidationContext& context_;
};

}  // namespace

RulePtr single_field_subscriptions(ValidationContext& c) { return std::make_unique<SingleFieldSubscriptions>(c); }

}  // namespace tovrin::graphql::validation
