/*
 * This is the state shared by the validation rules: errors with a cap and an abort flag, fragments
 * indexed by name, and four memo tables keyed by node address. fragment_spreads walks one
 * selection set. recursively_referenced_fragments chains it through fragment definitions.
 * variable_usages runs a one-visitor Walker over one operation or fragment, and
 * recursive_variable_usages joins an operation's usages with those of each fragment it reaches.
 * Each answer is computed on first request and returned by reference from a std::map, whose
 * elements keep their address when later entries are inserted.
 */
#include "graphql/validation/context.hpp"

#include <unordered_set>

namespace tovrin::graphql::validation {

namespace {

// Collects every variable reference with the type expected where it stands.
class UsageCollector final : public Visitor {
 public:
  UsageCollector(const TypeInfo& info, std::vector<VariableUsage>& out) : info_(info), out_(out) {}
  void enter_value(const ast::Value& value) override {
    // input_type() and has_default() are read when the variable is entered, so the expected type
    // is the one for the place the walker is on at that moment.
    if (value.kind == ast::Value::Kind::Variable) out_.push_back({&value, info_.input_type(), info_.has_default()});
  }

 private:
  const TypeInfo& info_;
  std::vector<VariableUsage>& out_;
};

}  // namespace

ValidationContext::ValidationContext(const Schema& schema, const ast::Document& document)
    : schema_(&schema), document_(&document), type_info_(schema) {
  for (const ast::Definition& def : document.definitions) {
    // Plain assignment lets a later fragment with the same name replace an earlier one in the
    // index.
    if (const auto* fragment = std::get_if<ast::FragmentDefinition>(&def)) fragments_[fragment->name] = fragment;
  }
}

void ValidationContext::report(std::string message, std::vector<SourceLocation> locations) {
  if (aborted_) return;
  // With kMaxErrors at 100, the 101st report adds the limit message instead of its own, so errors_
  // ends with 101 entries. Every later report or abort then returns early.
  if (errors_.size() >= kMaxErrors) {
    GraphQLError limit;
    limit.message = "Too many validation errors, error limit reached. Validation aborted.";
    errors_.push_back(std::move(limit));
    aborted_ = true;
    return;
  }
  errors_.push_back({std::move(message), std::move(locations), {}});
}

void ValidationContext::abort() {
  // Once validation has been aborted, by the limit or an earlier abort, nothing more is added.
  if (aborted_) return;
  errors_.push_back({"Validation aborted.", {}, {}});
  aborted_ = true;
}

const ast::FragmentDefinition* ValidationContext::fragment(std::string_view name) const {
  const auto it = fragments_.find(name);
  return it == fragments_.end() ? nullptr : it->second;
}

const std::vector<const ast::FragmentSpread*>& ValidationContext::fragment_spreads(const ast::SelectionSet& set) {
  // try_emplace creates an empty entry on the first call. If the set was seen before, its cached
  // list is returned. On a first call the entry is filled in place below.
  auto [it, inserted] = spreads_.try_emplace(&set);
  if (!inserted) return it->second;
  // This uses an explicit stack. Spreads of the top set appear in source order, and nested sets
  // are handled in the order they are popped.
  std::vector<const ast::SelectionSet*> to_visit{&set};
  while (!to_visit.empty()) {
    const ast::SelectionSet* current = to_visit.back();
    to_visit.pop_back();
    for (const ast::Selection& selection : *current) {
      if (const ast::FragmentSpread* spread = selection.fragment_spread()) {
        it->second.push_back(spread);
      } else if (const ast::Field* field = selection.field()) {
        // Fields without a sub-selection have nothing to search. Inline fragment sets are always
        // pushed.
        if (!field->selection_set.empty()) to_visit.push_back(&field->selection_set);
      } else if (const ast::InlineFragment* inline_fragment = selection.inline_fragment()) {
        to_visit.push_back(&inline_fragment->selection_set);
      }
    }
  }
  return it->second;
}

const std::vector<const ast::FragmentDefinition*>& ValidationContext::recursively_referenced_fragments(
    const ast::OperationDefinition& op) {
  auto found = referenced_.find(&op);
  if (found != referenced_.end()) return found->second;
  std::vector<const ast::FragmentDefinition*> result;
  // collected is keyed by name, so a fragment spread many times, or inside a cycle, is followed
  // only once. A spread with no definition is marked as seen but adds nothing to the result.
  std::unordered_set<std::string_view> collected;
  std::vector<const ast::SelectionSet*> to_visit{&op.selection_set};
  while (!to_visit.empty()) {
    const ast::SelectionSet* current = to_visit.back();
    to_visit.pop_back();
    for (const ast::FragmentSpread* spread : fragment_spreads(*current)) {
      if (!collected.insert(spread->name).second) continue;
      if (const ast::FragmentDefinition* def = fragment(spread->name)) {
        result.push_back(def);
        to_visit.push_back(&def->selection_set);
      }
    }
  }
  return referenced_.emplace(&op, std::move(result)).first->second;
}

template <class Node>
const std::vector<VariableUsage>& ValidationContext::variable_usages(const Node& node) {
  // The result is cached per node address. Each miss builds its own TypeInfo and Walker rather
  // than using the context's type_info_.
  auto found = usages_.find(&node);
  if (found != usages_.end()) return found->second;
  std::vector<VariableUsage> usages;
  TypeInfo info(*schema_);
  UsageCollector collector(info, usages);
  Visitor* visitors[] = {&collector};
  Walker walker(info, visitors);
  if constexpr (std::is_same_v<Node, ast::OperationDefinition>) {
    walker.operation(node);
    // Default values are constants; only the operation's own selections use variables.
  } else {
    walker.fragment_definition(node);
  }
  return usages_.emplace(&node, std::move(usages)).first->second;
}

const std::vector<VariableUsage>& ValidationContext::recursive_variable_usages(const ast::OperationDefinition& op) {
  auto found = recursive_usages_.find(&op);
  if (found != recursive_usages_.end()) return found->second;
  // This copies the operation's own usages, then appends each reached fragment's usages in the
  // order recursively_referenced_fragments gives. A fragment's usages are computed once and shared
  // by every operation that reaches it.
  std::vector<VariableUsage> all = variable_usages(op);
  for (const ast::FragmentDefinition* fragment : recursively_referenced_fragments(op)) {
    const auto& usages = variable_usages(*fragment);
    all.insert(all.end(), usages.begin(), usages.end());
  }
  return recursive_usages_.emplace(&op, std::move(all)).first->second;
}

}  // namespace tovrin::graphql::validation
