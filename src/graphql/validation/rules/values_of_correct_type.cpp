/*
 * Checks every literal value against the input type that TypeInfo expects at its position. Leaf
 * literals go through the built-in scalar checks, an enum lookup with suggestions, or the custom
 * scalar's own parser. A null is checked only against a non-null expectation, and variables are
 * not judged here. A list literal where no list is expected, and any object literal, is reported
 * once as a whole; skipping_ then counts the nested enter and leave pairs, so nothing inside that
 * literal is reported again.
 */
#include "graphql/language/printer.hpp"
#include "graphql/validation/rules/rules.hpp"
#include "graphql/validation/suggestions.hpp"

#include <charconv>
#include <limits>

namespace tovrin::graphql::validation {
namespace {

using Kind = ast::Value::Kind;

// The literal checks of the built-in scalars, worded as other GraphQL servers word them.
std::optional<std::string> builtin_literal_fault(const ScalarType& scalar, const ast::Value& value) {
  const std::string& name = scalar.name();
  if (name == "Int") {
    if (value.kind != Kind::Int) return "Int cannot represent non-integer value: " + print_value(value);
    std::int64_t number = 0;
    const char* end = value.text.data() + value.text.size();
    // The text is parsed as a 64-bit number, so a value just outside the 32-bit range is still
    // read and then rejected by the range test. A text that overflows even 64 bits, or has
    // characters left after the number, fails as well. For example, 2147483648 parses but exceeds
    // the int32 maximum of 2147483647.
    const auto [ptr, ec] = std::from_chars(value.text.data(), end, number);
    if (ec != std::errc() || ptr != end || number > std::numeric_limits<std::int32_t>::max() ||
        number < std::numeric_limits<std::int32_t>::min()) {
      return "Int cannot represent non 32-bit signed integer value: " + std::string(value.text);
    }
    return std::nullopt;
  }
  if (name == "Float") {
    // Float also accepts an integer literal, so 3 is a valid Float.
    if (value.kind != Kind::Int && value.kind != Kind::Float) {
      return "Float cannot represent non numeric value: " + print_value(value);
    }
    return std::nullopt;
  }
  if (name == "String") {
    if (value.kind != Kind::String) return "String cannot represent a non string value: " + print_value(value);
    return std::nullopt;
  }
  if (name == "Boolean") {
    if (value.kind != Kind::Boolean) return "Boolean cannot represent a non boolean value: " + print_value(value);
    return std::nullopt;
  }
  // Every built-in name not matched above falls through to this ID check, which accepts strings
  // and integers.
  if (value.kind != Kind::String && value.kind != Kind::Int) {  // ID
    return "ID cannot represent a non-string and non-integer value: " + print_value(value);
  }
  return std::nullopt;
}

// Literals must fit the type expected where they stand; scalars parse their literals
// here, so a literal a custom scalar refuses (a malformed Uuid) refuses the document.
class ValuesOfCorrectType final : public Visitor {
 public:
  explicit ValuesOfCorrectType(ValidationContext& c) : context_(c) {}

  void enter_value(const ast::Value& value) override {
    // Inside a skipped literal, each nested enter adds one and each leave removes one, so the
    // counter returns to zero exactly when the outer literal is left. For [[1]]: the outer enter
    // sets 1, the inner list makes 2 and the 1 makes 3, then three leaves bring it back to 0.
    if (skipping_ > 0) {
      ++skipping_;
      return;
    }
    const TypeInfo& info = context_.type_info();
    switch (value.kind) {
      case Kind::List:
        // The walker pushes the item type before this hook runs, so input_type() already holds the
        // item type. The list's own expected type is one level below, in parent_input_type().
        if (!info.parent_input_type() || !info.parent_input_type()->nullable().is_list()) {
          check_leaf(value);
          skipping_ = 1;
        }
        return;
      case Kind::Object:
        // There are no input object types: an object literal fits no input type.
        check_leaf(value);
        skipping_ = 1;
        return;
      case Kind::Null:
        // Null is an error only against a non-null expectation. A position with no known type
        // accepts null.
        if (info.input_type() && info.input_type()->is_non_null()) {
          context_.report("Expected value of type \"" + inspect(*info.input_type()) + "\", found null.",
                          {value.location});
        }
        return;
      case Kind::Variable:
        // Variables are checked against their positions by variables_in_allowed_position on
        // leaving the operation.
        return;
      default:
        check_leaf(value);
    }
  }
  void leave_value(const ast::Value&) override {
    if (skipping_ > 0) --skipping_;
  }

 private:
  void check_leaf(const ast::Value& value) {
    const std::optional<TypeRef>& location_type = context_.type_info().input_type();
    // With no expected type the position itself is unknown, and the literal is not judged.
    if (!location_type) return;
    const NamedType& type = location_type->named_type();
    const std::string expected = "Expected value of type \"" + inspect(*location_type) + "\", found ";
    // A literal cannot fill a non-leaf type, so the value is reported without further checks.
    if (!type.is_leaf()) {
      context_.report(expected + print_value(value) + ".", {value.location});
      return;
    }
    if (const EnumType* enum_type = type.as_enum()) {
      check_enum(*enum_type, value);
      return;
    }
    // This relies on a leaf that is not an enum being a scalar.
    const ScalarType& scalar = *type.as_scalar();
    if (scalar.is_builtin()) {
      if (auto fault = builtin_literal_fault(scalar, value)) context_.report(std::move(*fault), {value.location});
      return;
    }
    // A custom scalar parses the literal itself, and its error text is appended after the
    // expected-type message.
    auto parsed = scalar.parse(InputView::literal(value));
    if (!parsed.ok()) context_.report(expected + print_value(value) + "; " + parsed.error(), {value.location});
  }

  void check_enum(const EnumType& type, const ast::Value& value) {
    const std::string printed = print_value(value);
    // Only an enum literal that names a defined value passes. Any other kind, such as a string,
    // fails even if its text matches a value name, and the printed form is used to look for close
    // names.
    if (value.kind == Kind::Enum && type.find_value(value.text) != nullptr) return;
    std::vector<std::string_view> names;
    for (const EnumValueDefinition& def : type.values()) names.emplace_back(def.name);
    const std::string hint = did_you_mean(suggestion_list(printed, names), "the enum value");
    if (value.kind != Kind::Enum) {
      context_.report("Enum \"" + type.name() + "\" cannot represent non-enum value: " + printed + "." + hint,
                      {value.location});
    } else {
      context_.report("Value \"" + printed + "\" does not exist in \"" + type.name() + "\" enum." + hint,
                      {value.location});
    }
  }

  ValidationContext& context_;
  int skipping_ = 0;  // inside a list or object literal already reported as a whole
};

}  // namespace

RulePtr values_of_correct_type(ValidationContext& c) { return std::make_unique<ValuesOfCorrectType>(c); }

}  // namespace tovrin::graphql::validation
