/*
 * Finds fields with the same response name that could not be merged into one result, and reports
 * each conflict with the locations on both sides. enter_selection_set runs find_within on each
 * selection set outside inline fragments. Selections are grouped into a CollectResult by response
 * name and compared pairwise within the set, between the set's fields and each fragment it
 * spreads, and between each pair of spread fragments; find_conflict recurses into sub-selections.
 * Collected results, overlap lists and fragment comparisons are cached for the whole document, and
 * every comparison spends from one shared budget; once that is gone, work stops and the validation
 * is aborted.
 */
#include "graphql/validation/rules/rules.hpp"

#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace tovrin::graphql::validation {
namespace {

// Messages longer than this many characters are cut by abbreviate.
constexpr std::size_t kMaxConflictDetail = 1000;
// Most locations kept for one side of a nested conflict, the field's own location included.
constexpr std::size_t kMaxConflictNodes = 20;
// Total cost allowed across the whole document; spend subtracts from it.
constexpr std::int64_t kComplexityBudget = 500000;

// Example: a 1500-character text becomes its first 1000 characters plus "...", 1003 in total; a
// text of 1000 characters or fewer is returned unchanged.
std::string abbreviate(std::string text) {
  if (text.size() > kMaxConflictDetail) {
    text.resize(kMaxConflictDetail);
    text += "...";
  }
  return text;
}

// parent_type is null when the enclosing type is unknown, and def is null for fields without a
// usable definition. simple_leaf means the field has neither arguments nor a sub-selection, which
// lets find_conflict take a quick path.
struct FieldDetail {
  const NamedType* parent_type = nullptr;
  const ast::Field* node = nullptr;
  const FieldDefinition* def = nullptr;
  bool simple_leaf = false;
};

struct CollectResult;
// The two pointers refer to the grouped vectors of two collected results. They stay valid because
// those results are heap-owned by collected_ and are never changed after collection.
struct Overlap {
  std::string_view response_name;
  const std::vector<FieldDetail>* fields1;
  const std::vector<FieldDetail>* fields2;
};

// The flattened view of one selection set: fields grouped by response name, with inline fragments
// merged in, and named spreads recorded by name only.
struct CollectResult {
  std::vector<std::pair<std::string_view, std::vector<FieldDetail>>> grouped;  // in order of first appearance
  // Maps a response name to its position in grouped.
  std::unordered_map<std::string_view, std::size_t> index;
  std::vector<std::string_view> fragment_names;  // in order of first appearance
  std::unordered_set<std::string_view> fragment_seen;
  // Remembers whether an earlier comparison of this set's fields against a fragment was made with
  // exclusive parents; see between_fields_and_fragment for how it is used.
  std::unordered_map<std::string_view, bool> compared_fragments;  // fragment -> compared as mutually exclusive
  // Caches the overlap list against another result, keyed by that result's address, so (a, b) and
  // (b, a) are cached separately.
  std::map<const CollectResult*, std::vector<Overlap>> overlaps;
};

// fields1 and fields2 hold the locations for each side; a nested conflict puts the outer field
// first, followed by the fields under it.
struct Conflict {
  std::string response_name;
  std::string reason;
  std::vector<SourceLocation> fields1;
  std::vector<SourceLocation> fields2;
};

// Two fields with the same response name must be the same field with the same
// arguments, and their sub-selections must merge too, unless their parents can never
// be the same object.
class OverlappingFieldsCanBeMerged final : public Visitor {
 public:
  explicit OverlappingFieldsCanBeMerged(ValidationContext& c) : context_(c) {}

  // Sets inside inline fragments are skipped because collect already folds their fields into the
  // enclosing set, where they are compared.
  void enter_selection_set(const ast::SelectionSet& set, bool in_inline_fragment) override {
    if (in_inline_fragment || exhausted_) return;
    // A lone field or a lone named spread has nothing to compare within the set, but a lone inline
    // fragment can still hold several fields, so it is checked.
    if (set.size() <= 1 && (set.empty() || set[0].inline_fragment() == nullptr)) return;
    std::vector<Conflict> conflicts;
    find_within(context_.type_info().parent_type(), set, conflicts);
    // Once the budget is exhausted, nothing found in this set is reported and the validation is
    // aborted instead.
    if (exhausted_) {
      context_.abort();
      return;
    }
    for (Conflict& conflict : conflicts) {
      // Both sides are merged into one location list, first side first.
      std::vector<SourceLocation> locations = std::move(conflict.fields1);
      locations.insert(locations.end(), conflict.fields2.begin(), conflict.fields2.end());
      context_.report("Fields \"" + abbreviate(conflict.response_name) + "\" conflict because " + conflict.reason +
                          ". Use different aliases on the fields to fetch both if this was intentional.",
                      std::move(locations));
    }
  }

 private:
  // Returns whether any budget is left. exhausted_ stays true once set because the budget only
  // goes down; for example, with 1 left, spend(2) leaves -1 and returns false.
  bool spend(std::int64_t cost) {
    budget_ -= cost;
    if (budget_ < 0) exhausted_ = true;
    return !exhausted_;
  }

  // Compares fields within the set with parents treated as not exclusive, since they sit in the
  // same set.
  void find_within(const NamedType* parent, const ast::SelectionSet& set, std::vector<Conflict>& conflicts) {
    CollectResult& result = collect(parent, set);
    // Conflicts among the fields of the set itself.
    for (const auto& [name, fields] : result.grouped) {
      for (std::size_t i = 0; i < fields.size() && !exhausted_; ++i) {
        for (std::size_t j = i + 1; j < fields.size() && !exhausted_; ++j) {
          // Each unordered pair of fields under one name is compared once, i before j.
          if (auto c = find_conflict(false, name, fields[i], fields[j])) conflicts.push_back(std::move(*c));
        }
      }
    }
    // Without spreads there are no fragments to compare, and with no fields and a single spread
    // that fragment has nothing in this set to be compared against.
    if (result.fragment_names.empty() || (result.grouped.empty() && result.fragment_names.size() <= 1)) return;
    const std::vector<std::string_view> names = result.fragment_names;
    for (std::size_t i = 0; i < names.size() && !exhausted_; ++i) {
      between_fields_and_fragment(conflicts, false, result, names[i]);
      for (std::size_t j = i + 1; j < names.size() && !exhausted_; ++j) {
        between_fragments(conflicts, false, names[i], names[j]);
      }
    }
  }

  // Compares the set's fields with a fragment's fields, then with every fragment that fragment
  // spreads, recursively.
  void between_fields_and_fragment(std::vector<Conflict>& conflicts, bool exclusive, CollectResult& result,
                                   std::string_view fragment_name) {
    // Each call costs 1 even when it does nothing else.
    if (!spend(1) || result.grouped.empty()) return;
    const auto compared = result.compared_fragments.find(fragment_name);
    // A comparison made with non-exclusive parents covers any later one, while an exclusive one
    // covers only later exclusive ones. For example, after a call with exclusive true, a call with
    // false runs again and leaves the entry false.
    if (compared != result.compared_fragments.end() && (!compared->second || exclusive)) return;
    // The entry is marked before recursing, so fragment cycles end at the check above.
    result.compared_fragments[fragment_name] = exclusive;
    const ast::FragmentDefinition* fragment = context_.fragment(fragment_name);
    if (fragment == nullptr) return;
    CollectResult& other = collect_fragment(*fragment);
    // The same object comes back when result was collected from this very fragment, and a result
    // is never compared with itself.
    if (&other == &result) return;
    between(conflicts, exclusive, result, other);
    const std::vector<std::string_view> names = other.fragment_names;
    for (const std::string_view name : names) {
      if (exhausted_) return;
      between_fields_and_fragment(conflicts, exclusive, result, name);
    }
  }

  // Compares two fragments' fields, then the first fragment against every fragment the second
  // spreads, and then every fragment the first spreads against the second, recursively.
  void between_fragments(std::vector<Conflict>& conflicts, bool exclusive, std::string_view name1,
                         std::string_view name2) {
    // Each call costs 2; a fragment is never compared with itself.
    if (!spend(2) || name1 == name2) return;
    if (compared_pair(name1, name2, exclusive)) return;
    // Stored under the order first seen, and marked before recursing so that cycles end.
    compared_pairs_[{name1, name2}] = exclusive;
    const ast::FragmentDefinition* fragment1 = context_.fragment(name1);
    const ast::FragmentDefinition* fragment2 = context_.fragment(name2);
    if (fragment1 == nullptr || fragment2 == nullptr) return;
    CollectResult& result1 = collect_fragment(*fragment1);
    CollectResult& result2 = collect_fragment(*fragment2);
    between(conflicts, exclusive, result1, result2);
    const std::vector<std::string_view> names2 = result2.fragment_names;
    for (const std::string_view name : names2) {
      if (exhausted_) return;
      between_fragments(conflicts, exclusive, name1, name);
    }
    const std::vector<std::string_view> names1 = result1.fragment_names;
    for (const std::string_view name : names1) {
      if (exhausted_) return;
      between_fragments(conflicts, exclusive, name, name2);
    }
  }

  // Looks in both orders. A stored non-exclusive comparison covers any request, while a stored
  // exclusive one covers only exclusive requests.
  bool compared_pair(std::string_view a, std::string_view b, bool exclusive) const {
    for (const auto& key : {std::pair{a, b}, std::pair{b, a}}) {
      const auto it = compared_pairs_.find(key);
      if (it != compared_pairs_.end() && (exclusive || it->second == exclusive)) return true;
    }
    return false;
  }

  // Used by find_conflict for two fields' sub-selections: fields against fields, each side's
  // fields against the other side's fragments, then every pair of fragments. If the budget runs
  // out, it returns whatever was found so far.
  std::vector<Conflict> between_sub_selections(bool exclusive, const NamedType* parent1, const ast::SelectionSet& set1,
                                               const NamedType* parent2, const ast::SelectionSet& set2) {
    std::vector<Conflict> conflicts;
    CollectResult& result1 = collect(parent1, set1);
    CollectResult& result2 = collect(parent2, set2);
    between(conflicts, exclusive, result1, result2);
    for (const std::string_view name : std::vector<std::string_view>(result2.fragment_names)) {
      if (exhausted_) return conflicts;
      between_fields_and_fragment(conflicts, exclusive, result1, name);
    }
    for (const std::string_view name : std::vector<std::string_view>(result1.fragment_names)) {
      if (exhausted_) return conflicts;
      between_fields_and_fragment(conflicts, exclusive, result2, name);
    }
    for (const std::string_view name1 : std::vector<std::string_view>(result1.fragment_names)) {
      for (const std::string_view name2 : std::vector<std::string_view>(result2.fragment_names)) {
        if (exhausted_) return conflicts;
        between_fragments(conflicts, exclusive, name1, name2);
      }
    }
    return conflicts;
  }

  void between(std::vector<Conflict>& conflicts, bool exclusive, CollectResult& result1, CollectResult& result2) {
    // A side with no fields shares no response name with anything.
    if (result1.grouped.empty() || result2.grouped.empty()) return;
    // Every field on one side is compared with every field on the other side under each shared
    // response name.
    for (const Overlap& overlap : overlapping(result1, result2)) {
      for (const FieldDetail& field1 : *overlap.fields1) {
        for (const FieldDetail& field2 : *overlap.fields2) {
          if (exhausted_) return;
          if (auto c = find_conflict(exclusive, overlap.response_name, field1, field2)) conflicts.push_back(std::move(*c));
        }
      }
    }
  }

  // The list stores only response names present in both results, in result1's order. A list cut
  // short by the budget is still cached; by then the whole check is abandoned.
  const std::vector<Overlap>& overlapping(CollectResult& result1, CollectResult& result2) {
    const auto cached = result1.overlaps.find(&result2);
    if (cached != result1.overlaps.end()) return cached->second;
    std::vector<Overlap> out;
    for (const auto& [name, fields1] : result1.grouped) {
      if (!spend(1)) break;
      const auto it = result2.index.find(name);
      // The pointer into result2.grouped stays valid because grouped no longer changes once it has
      // been collected.
      if (it != result2.index.end()) out.push_back({name, &fields1, &result2.grouped[it->second].second});
    }
    // emplace returns the stored vector, so the reference lives on in result1's cache.
    return result1.overlaps.emplace(&result2, std::move(out)).first->second;
  }

  // Compares kind, text and the block-string flag, then list items in order, then object fields
  // regardless of order. For example {a: 1, b: 2} equals {b: 2, a: 1}, but [1, 2] does not equal
  // [2, 1].
  static bool same_value(const ast::Value& a, const ast::Value& b) {
    if (a.kind != b.kind || a.text != b.text || a.block_string != b.block_string) return false;
    if (a.list.size() != b.list.size() || a.fields.size() != b.fields.size()) return false;
    for (std::size_t i = 0; i < a.list.size(); ++i) {
      if (!same_value(a.list[i], b.list[i])) return false;
    }
    // Object fields compare in name order.
    std::vector<const ast::ObjectField*> fa, fb;
    for (const auto& f : a.fields) fa.push_back(&f);
    for (const auto& f : b.fields) fb.push_back(&f);
    const auto by_name = [](const ast::ObjectField* x, const ast::ObjectField* y) { return x->name < y->name; };
    // The sort is stable, so fields that repeat a name keep their written order on both sides.
    std::stable_sort(fa.begin(), fa.end(), by_name);
    std::stable_sort(fb.begin(), fb.end(), by_name);
    for (std::size_t i = 0; i < fa.size(); ++i) {
      if (fa[i]->name != fb[i]->name || !same_value(fa[i]->value, fb[i]->value)) return false;
    }
    return true;
  }

  // The argument counts must match, and each argument of a must have an equal value under the same
  // name in b. For example, (x: 1, y: 2) against (x: 3, x: 1) fails on y, even though x matches
  // the last x.
  bool same_arguments(const ast::Field& a, const ast::Field& b) {
    if (a.arguments.size() != b.arguments.size()) return false;
    for (const ast::Argument& arg1 : a.arguments) {
      // When the budget runs out, the arguments are treated as the same, so no conflict comes from
      // here; the whole check is abandoned anyway.
      if (!spend(1)) return true;
      const ast::Argument* arg2 = nullptr;
      // The last argument of a name counts, as a map of them would keep it.
      for (const ast::Argument& candidate : b.arguments) {
        if (candidate.name == arg1.name) arg2 = &candidate;
      }
      if (arg2 == nullptr || !same_value(arg1.value, arg2->value)) return false;
    }
    return true;
  }

  // List and non-null wrappers must match layer by layer, and leaf named types must be the same
  // object. Composite named types never conflict here, because their sub-selections are compared
  // instead. For example, [Int] against [Int!] peels both lists and then finds Int against Int!,
  // which is a conflict.
  bool types_conflict(const TypeRef& a, const TypeRef& b) {
    if (a == b) return false;
    // The cost is counted, but the check goes on even when the budget runs out.
    spend(1);
    if (a.is_list()) return b.is_list() ? types_conflict(a.of_type(), b.of_type()) : true;
    if (b.is_list()) return true;
    if (a.is_non_null()) return b.is_non_null() ? types_conflict(a.of_type(), b.of_type()) : true;
    if (b.is_non_null()) return true;
    if (a.named_type().is_leaf() || b.named_type().is_leaf()) return &a.named_type() != &b.named_type();
    return false;
  }

  std::optional<Conflict> find_conflict(bool parents_exclusive, std::string_view response_name,
                                        const FieldDetail& field1, const FieldDetail& field2) {
    // Two different known object types can never describe the same object, so Dog.name and
    // Cat.name with different arguments can coexist; being exclusive is inherited from outer
    // fields.
    const bool exclusive = parents_exclusive ||
                           (field1.parent_type != field2.parent_type && field1.parent_type != nullptr &&
                            field2.parent_type != nullptr && field1.parent_type->as_object() != nullptr &&
                            field2.parent_type->as_object() != nullptr);
    if (!spend(2)) return std::nullopt;
    const ast::Field& node1 = *field1.node;
    const ast::Field& node2 = *field2.node;
    const TypeRef* type1 = field1.def ? &field1.def->type : nullptr;
    const TypeRef* type2 = field2.def ? &field2.def->type : nullptr;
    // Quick path: two argument-free leaf selections of the same field name whose definition types
    // are equal, or both unknown, cannot conflict.
    if (field1.simple_leaf && field2.simple_leaf && node1.name == node2.name &&
        ((type1 == nullptr && type2 == nullptr) || (type1 && type2 && *type1 == *type2))) {
      return std::nullopt;
    }
    // Name and argument checks apply only when both fields could land on the same object; the type
    // and sub-selection checks below apply even when the parents are exclusive.
    if (!exclusive) {
      std::optional<std::string> reason;
      if (node1.name != node2.name) {
        reason = "\"" + abbreviate(std::string(node1.name)) + "\" and \"" + abbreviate(std::string(node2.name)) +
                 "\" are different fields";
      } else if (!same_arguments(node1, node2)) {
        reason = "they have differing arguments";
      }
      if (reason) return Conflict{std::string(response_name), *reason, {node1.location}, {node2.location}};
    }
    // The types are compared only when both definitions are known.
    if (type1 && type2 && types_conflict(*type1, *type2)) {
      return Conflict{std::string(response_name),
                      "they return conflicting types \"" + inspect(*type1) + "\" and \"" + inspect(*type2) + "\"",
                      {node1.location},
                      {node2.location}};
    }
    if (!node1.selection_set.empty() && !node2.selection_set.empty()) {
      const NamedType* named1 = type1 ? &type1->named_type() : nullptr;
      const NamedType* named2 = type2 ? &type2->named_type() : nullptr;
      std::vector<Conflict> sub =
          between_sub_selections(exclusive, named1, node1.selection_set, named2, node2.selection_set);
      if (sub.empty()) return std::nullopt;
      // Nested reasons are joined with " and ", stopping once the message passes 1000 characters;
      // abbreviate then trims it.
      std::string message;
      for (const Conflict& c : sub) {
        message += (message.empty() ? "" : " and ") + std::string("subfields \"") + abbreviate(c.response_name) +
                   "\" conflict because " + c.reason;
        if (message.size() > kMaxConflictDetail) break;
      }
      // Starts with the field's own location, then adds from each nested conflict the last
      // locations of this side, up to 20 in total. For example, with 1 entry already present and a
      // side of 25 locations, only that side's last 19 are taken.
      const auto nodes = [&](const ast::Field& node, bool first) {
        std::vector<SourceLocation> out{node.location};
        for (const Conflict& c : sub) {
          const std::vector<SourceLocation>& side = first ? c.fields1 : c.fields2;
          const std::size_t remaining = kMaxConflictNodes - out.size();
          const std::size_t take = std::min(remaining, side.size());
          out.insert(out.end(), side.end() - static_cast<std::ptrdiff_t>(take), side.end());
          if (out.size() == kMaxConflictNodes) break;
        }
        return out;
      };
      return Conflict{std::string(response_name), abbreviate(message), nodes(node1, true), nodes(node2, false)};
    }
    return std::nullopt;
  }

  // An unknown type condition gives a null parent, so the fragment's fields get no definitions.
  CollectResult& collect_fragment(const ast::FragmentDefinition& fragment) {
    return collect(context_.schema().find_type(fragment.type_condition), fragment.selection_set);
  }

  // Results are cached by parent type and selection-set address. Keeping each one behind
  // unique_ptr means the returned references stay valid as the map grows.
  CollectResult& collect(const NamedType* parent, const ast::SelectionSet& set) {
    auto& slot = collected_[{parent, &set}];
    if (slot) return *slot;
    slot = std::make_unique<CollectResult>();
    collect_into(parent, set, *slot);
    return *slot;
  }

  void collect_into(const NamedType* parent, const ast::SelectionSet& set, CollectResult& out) {
    for (const ast::Selection& selection : set) {
      if (const ast::Field* field = selection.field()) {
        const FieldDefinition* def = nullptr;
        if (parent != nullptr && parent->as_object() != nullptr) {
          def = parent->as_object()->find_field(field->name);
          // Meta fields get no definition, so they are compared by name and arguments only.
          if (def != nullptr && def->meta) def = nullptr;  // __typename has no definition to compare
        }
        const std::string_view name = field->response_name();
        // The group index is recorded before the group is appended, so it equals the new group's
        // position.
        auto [it, inserted] = out.index.try_emplace(name, out.grouped.size());
        if (inserted) out.grouped.emplace_back(name, std::vector<FieldDetail>{});
        out.grouped[it->second].second.push_back(
            {parent, field, def, field->arguments.empty() && field->selection_set.empty()});
      } else if (const ast::FragmentSpread* spread = selection.fragment_spread()) {
        if (out.fragment_seen.insert(spread->name).second) out.fragment_names.push_back(spread->name);
      } else if (const ast::InlineFragment* fragment = selection.inline_fragment()) {
        // An inline fragment with no type condition keeps the enclosing parent; an unknown type
        // condition gives a null parent.
        const NamedType* type = fragment->type_condition.empty() ? parent
                                                                 : context_.schema().find_type(fragment->type_condition);
        collect_into(type, fragment->selection_set, out);
      }
    }
  }

  ValidationContext& context_;
  // Lives as long as the rule, so collected results are shared by every selection set in the
  // document.
  std::map<std::pair<const NamedType*, const ast::SelectionSet*>, std::unique_ptr<CollectResult>> collected_;
  // Keyed in the order a pair was first compared; compared_pair checks both orders.
  std::map<std::pair<std::string_view, std::string_view>, bool> compared_pairs_;
  std::int64_t budget_ = kComplexityBudget;
  bool exhausted_ = false;
};

}  // namespace

RulePtr overlapping_fields_can_be_merged(ValidationContext& c) {
  return std::make_unique<OverlappingFieldsCanBeMerged>(c);
}

}  // namespace tovrin::graphql::validation
