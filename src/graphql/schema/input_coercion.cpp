/*
 * Coerces an input value, whether a document literal or a JSON variable, for an input type. It
 * recurses through the non-null and list wrappers down to the named type, where a scalar or enum
 * does the parsing. Variables are read from values that have already been coerced and are passed
 * through unchanged. The first fault anywhere ends the walk.
 */
#include "graphql/schema/input_coercion.hpp"

#include "graphql/schema/builtin_scalars.hpp"
#include "graphql/schema/schema.hpp"

namespace tovrin::graphql {

namespace json = boost::json;

namespace {

// One shared null, so an absent variable can be viewed without allocating.
const json::value& null_json() {
  static const json::value null_value;
  return null_value;
}

Result<json::value, std::string> parse_named(const NamedType& type, const InputView& input) {
  if (const auto* scalar = type.as_scalar()) {
    if (scalar->is_builtin()) return parse_builtin(scalar->builtin(), input);
    return scalar->parse(input);
  }
  if (const auto* e = type.as_enum()) return e->parse(input);
  // Named types that are neither scalars nor enums cannot take input. They are refused with a
  // message of the same shape.
  return fail("Expected `" + type.name() + "`, found: " + input.print());
}

}  // namespace

Result<json::value, std::string> coerce_input(const TypeRef& type, const InputView& input,
                                              const VariableValues* variables) {
  if (input.kind() == InputView::Kind::Variable) {
    const json::value* value = nullptr;
    if (variables != nullptr) {
      if (auto it = variables->find(input.text()); it != variables->end()) value = &it->value();
    }
    if (value == nullptr) value = &null_json();
    // A null or absent variable in a non-null position is given to the named type's parser, so any
    // fault carries that type's own message.
    if (value->is_null() && type.is_non_null()) return parse_named(type.named_type(), InputView::json(*value));
    // Already coerced for the variable's own type, which validation found compatible.
    return *value;
  }
  if (input.kind() == InputView::Kind::Null) {
    // A null literal for a non-null type is likewise reported by the named type's parser.
    if (type.is_non_null()) return parse_named(type.named_type(), input);
    return json::value();
  }
  // Non-null is stripped only after the null cases are handled, so the list and named checks below
  // see the inner type.
  const TypeRef t = type.nullable();
  if (t.is_list()) {
    const TypeRef item_type = t.of_type();
    json::array out;
    if (input.kind() == InputView::Kind::List) {
      const std::size_t n = input.list_size();
      out.reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        auto item = coerce_input(item_type, input.item(i), variables);
        // The first faulty item ends the coercion with its message.
        if (!item) return item;
        out.push_back(std::move(item).value());
      }
    } else {
      // A single value for a list type becomes a one-item list, so 5 for [Int] gives [5].
      auto item = coerce_input(item_type, input, variables);
      if (!item) return item;
      out.push_back(std::move(item).value());
    }
    return json::value(std::move(out));
  }
  return parse_named(t.named_type(), input);
}

}  // namespace tovrin::graphql
