// A reference to a type as fields, arguments and variables use it: a named type under
// zero or more list and non-null wrappers, e.g. `[Scales!]!`.
#pragma once

#include <cstdint>
#include <string>

namespace tovrin::graphql {

enum class TypeKind : std::uint8_t { Scalar, Object, Interface, Union, Enum, InputObject, List, NonNull };

class NamedType;

class TypeRef {
 public:
  // Wrappers deeper than this are refused by the builder and by `from_ast`.
  static constexpr unsigned kMaxWrappers = 63;

  TypeRef() = default;
  explicit TypeRef(const NamedType& named) : named_(&named) {}

  // This type wrapped in a list, or made non-null (the new wrapper is the outermost one).
  // Wrapping a non-null type in non-null again returns it unchanged.
  TypeRef list() const;
  TypeRef non_null() const;

  bool valid() const { return named_ != nullptr; }
  bool is_named() const { return depth_ == 0; }
  bool is_non_null() const { return depth_ > 0 && (mods_ & 1U) != 0; }
  bool is_list() const { return depth_ > 0 && (mods_ & 1U) == 0; }
  unsigned depth() const { return depth_; }

  // The type inside the outermost wrapper (for `[Int!]!`: `[Int!]`); a named type gives itself.
  TypeRef of_type() const;
  // Without an outermost non-null wrapper.
  TypeRef nullable() const { return is_non_null() ? of_type() : *this; }

  const NamedType& named_type() const { return *named_; }
  // List or NonNull for a wrapped type, else the named type's kind.
  TypeKind kind() const;

  // In GraphQL syntax: `[Int!]!`.
  std::string to_string() const;

  friend bool operator==(const TypeRef&, const TypeRef&) = default;

 private:
  const NamedType* named_ = nullptr;
  std::uint64_t mods_ = 0;  // bit i: wrapper i from the outside, 1 = NonNull, 0 = List
  std::uint8_t depth_ = 0;
};

}  // namespace tovrin::graphql
