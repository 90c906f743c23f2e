// What a resolver hands back: null, a leaf (boolean, integer, float, text) or a list of
// values, or an object that the field's sub-selection is resolved against.
//
// An object is a pointer to the application's own C++ value, kept alive by a shared
// owner; entries of one container share one owner (aliasing), so a list of N objects
// costs one allocation, not N. A text may be a view into the parent object (the engine
// keeps the parent alive until the field is complete) or an owned string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tovrin::graphql {

class ObjectType;

struct ObjectRef {
  std::shared_ptr<const void> pointer;
  // The concrete type when the value's static type is abstract (a union) and the
  // application knows it already; null lets the union's own type resolver decide.
  const ObjectType* type = nullptr;
};

class ResolvedValue {
 public:
  using List = std::vector<ResolvedValue>;
  enum class Kind : std::uint8_t { Null, Boolean, Int, Float, String, StringView, List, Object };

  ResolvedValue() = default;
  ResolvedValue(std::nullptr_t) {}  // NOLINT
  ResolvedValue(bool b) : v_(b) {}  // NOLINT
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  ResolvedValue(I i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  ResolvedValue(double d) : v_(d) {}                         // NOLINT
  ResolvedValue(std::string s) : v_(std::move(s)) {}         // NOLINT
  ResolvedValue(const char* s) : v_(std::string(s)) {}       // NOLINT
  // A view: the text must outlive the field's completion (point into the parent object).
  static ResolvedValue view(std::string_view s) {
    ResolvedValue r;
    r.v_ = s;
    return r;
  }
  ResolvedValue(List list) : v_(std::move(list)) {}      // NOLINT
  ResolvedValue(ObjectRef object) : v_(std::move(object)) {}  // NOLINT

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return v_.index() == 0; }

  bool boolean() const { return std::get<bool>(v_); }
  std::int64_t integer() const { return std::get<std::int64_t>(v_); }
  double floating() const { return std::get<double>(v_); }
  // String or StringView.
  std::string_view text() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    return std::get<std::string_view>(v_);
  }
  const List& list() const { return std::get<List>(v_); }
  List& list() { return std::get<List>(v_); }
  const ObjectRef& object() const { return std::get<ObjectRef>(v_); }

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, std::string_view, List, ObjectRef> v_;
};

}  // namespace tovrin::graphql
