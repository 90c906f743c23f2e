/*
 * Implements the lookups declared in schema.hpp. Named lookups scan vectors in declaration order,
 * and kind views are downcasts guarded by the stored TypeKind. Schema::find_field adds the
 * engine's meta fields before asking the object itself. The possible-type checks reason only
 * through union membership or object identity, and type_from_ast turns a variable's declared AST
 * type into a TypeRef. Arguments pairs definitions and coerced values by position.
 */
#include "graphql/schema/schema.hpp"

#include <algorithm>

namespace tovrin::graphql {

namespace {

// Linear scan that returns the first item whose name matches, so with duplicate names the earlier
// declaration wins; an empty vector gives null.
template <class Vec>
auto find_named(const Vec& items, std::string_view name) -> decltype(&items.front()) {
  for (const auto& item : items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

}  // namespace

const InputValueDefinition* FieldDefinition::find_argument(std::string_view name) const {
  return find_named(arguments, name);
}

const InputValueDefinition* DirectiveDefinition::find_argument(std::string_view name) const {
  return find_named(arguments, name);
}

bool DirectiveDefinition::allows(DirectiveLocation location) const {
  return std::find(locations.begin(), locations.end(), location) != locations.end();
}

// Each view checks kind_ before the static_cast, so asking for the wrong kind yields null instead
// of a mistyped pointer.
const ScalarType* NamedType::as_scalar() const {
  return kind_ == TypeKind::Scalar ? static_cast<const ScalarType*>(this) : nullptr;
}
const ObjectType* NamedType::as_object() const {
  return kind_ == TypeKind::Object ? static_cast<const ObjectType*>(this) : nullptr;
}
const UnionType* NamedType::as_union() const {
  return kind_ == TypeKind::Union ? static_cast<const UnionType*>(this) : nullptr;
}
const EnumType* NamedType::as_enum() const {
  return kind_ == TypeKind::Enum ? static_cast<const EnumType*>(this) : nullptr;
}

const EnumValueDefinition* EnumType::find_value(std::string_view name) const { return find_named(values_, name); }

// Both an enum literal RED and a JSON variable "RED" match the value named RED and yield the JSON
// string "RED". Any other kind, such as the Int 1, skips the lookup and fails with "Unknown enum
// value: 1".
Result<boost::json::value, std::string> EnumType::parse(const InputView& input) const {
  const auto kind = input.kind();
  if (kind == InputView::Kind::Enum || kind == InputView::Kind::String) {
    if (const auto* v = find_value(input.text())) return boost::json::value(boost::json::string(v->name));
  }
  return fail("Unknown enum value: " + input.print());
}

const FieldDefinition* ObjectType::find_field(std::string_view name) const { return find_named(fields_, name); }

bool UnionType::has_member(const ObjectType& type) const {
  return std::find(members_.begin(), members_.end(), &type) != members_.end();
}

std::string_view to_string(DirectiveLocation location) {
  using L = DirectiveLocation;
  switch (location) {
    case L::Query: return "QUERY";
    case L::Mutation: return "MUTATION";
    case L::Subscription: return "SUBSCRIPTION";
    case L::Field: return "FIELD";
    case L::FragmentDefinition: return "FRAGMENT_DEFINITION";
    case L::FragmentSpread: return "FRAGMENT_SPREAD";
    case L::InlineFragment: return "INLINE_FRAGMENT";
    case L::VariableDefinition: return "VARIABLE_DEFINITION";
    case L::Schema: return "SCHEMA";
    case L::Scalar: return "SCALAR";
    case L::Object: return "OBJECT";
    case L::FieldDefinition: return "FIELD_DEFINITION";
    case L::ArgumentDefinition: return "ARGUMENT_DEFINITION";
    case L::Interface: return "INTERFACE";
    case L::Union: return "UNION";
    case L::Enum: return "ENUM";
    case L::EnumValue: return "ENUM_VALUE";
    case L::InputObject: return "INPUT_OBJECT";
    case L::InputFieldDefinition: return "INPUT_FIELD_DEFINITION";
  }
  return "";
}

const NamedType* Schema::find_type(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const FieldDefinition* Schema::find_field(const NamedType& parent, std::string_view name) const {
  // Meta names are tested before the type's own fields. __typename answers on any composite
  // parent, while __schema and __type answer only on the query root. Elsewhere they fall through,
  // so a union parent gets null for them.
  if (name.starts_with("__")) {
    if (name == "__typename" && parent.is_composite()) return typename_field_.get();
    if (&parent == query_) {
      if (name == "__schema") return schema_field_.get();
      if (name == "__type") return type_field_.get();
    }
  }
  if (const auto* object = parent.as_object()) return object->find_field(name);
  return nullptr;
}

std::span<const ObjectType* const> Schema::possible_types(const NamedType& type) const {
  if (const auto* u = type.as_union()) return u->possible_types();
  // self_ is a stored pointer to the object itself, which gives the one-element span an element
  // address that lives as long as the type.
  if (const auto* o = type.as_object()) return {&o->self_, 1};
  return {};
}

bool Schema::is_possible_type(const NamedType& abstract, const ObjectType& object) const {
  if (const auto* u = abstract.as_union()) return u->has_member(object);
  return &abstract == &object;
}

// Types overlap when some object type could be both. For a union U{A, B}, overlap(U, B) is true
// and overlap(A, B) is false.
bool Schema::overlap(const NamedType& a, const NamedType& b) const {
  if (&a == &b) return true;
  if (a.is_abstract()) {
    for (const ObjectType* t : possible_types(a)) {
      if (b.is_abstract() ? is_possible_type(b, *t) : t == &b) return true;
    }
    return false;
  }
  if (b.is_abstract()) {
    const auto* o = a.as_object();
    return o != nullptr && is_possible_type(b, *o);
  }
  return false;
}

const DirectiveDefinition* Schema::find_directive(std::string_view name) const {
  return find_named(directives_, name);
}

// Walks down to the named type first, counting wrappers, and refuses a wrapper with no inner type
// or more than kMaxWrappers of them. For [Int!]! the depth is 3, and build returns
// Int.non_null().list().non_null().
std::optional<TypeRef> Schema::type_from_ast(const ast::TypeRef& type) const {
  unsigned depth = 0;
  const ast::TypeRef* t = &type;
  while (t->kind != ast::TypeRef::Kind::Named) {
    if (t->of_type.empty() || ++depth > TypeRef::kMaxWrappers) return std::nullopt;
    t = &t->inner();
  }
  const NamedType* named = find_type(t->name);
  if (named == nullptr) return std::nullopt;
  // Wrap from the inside out.
  auto build = [&](auto& self, const ast::TypeRef& node) -> TypeRef {
    switch (node.kind) {
      case ast::TypeRef::Kind::Named: return TypeRef(*named);
      case ast::TypeRef::Kind::List: return self(self, node.inner()).list();
      case ast::TypeRef::Kind::NonNull: return self(self, node.inner()).non_null();
    }
    return TypeRef(*named);
  };
  return build(build, type);
}

// Definitions and values are paired by index, stopping at the shorter vector. An argument that is
// absent gives null, just like an unknown name.
const boost::json::value* Arguments::find(std::string_view name) const {
  if (definitions_ == nullptr) return nullptr;
  for (std::size_t i = 0; i < definitions_->size() && i < values_.size(); ++i) {
    if ((*definitions_)[i].name == name) return values_[i] ? &*values_[i] : nullptr;
  }
  return nullptr;
}

const boost::json::value& Arguments::get(std::string_view name) const {
  // A function-local static, so the returned reference stays valid. Through get, absent and
  // explicit null look the same; has() tells them apart.
  static const boost::json::value null_value;
  const auto* v = find(name);
  return v != nullptr ? *v : null_value;
}

}  // namespace tovrin::graphql
