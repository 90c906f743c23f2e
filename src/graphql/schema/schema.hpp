// The type system of one schema, read by validation, execution and introspection.
//
// A Schema is built once with SchemaBuilder (schema/builder.hpp) and is immutable
// afterwards: many requests on many threads read it at once. Every type, field and
// argument lives as long as the Schema; hold it as std::shared_ptr<const Schema>.
//
//   schema.query_type()                         the root types (mutation and subscription may be absent)
//   schema.find_type("Scales")                  a named type, or null
//   type.kind(), type.as_object() ...           the kind and the kind's own view
//   schema.find_field(parent, "name")           a field, meta fields (__typename, __schema, __type) included
//   schema.possible_types(union_type)           the member objects, in declaration order
//   scalar.parse(InputView::literal(v))         input coercion, as validation and execution apply it
//   schema.find_directive("skip")               @skip, @include, @deprecated, @specifiedBy
#pragma once

#include "graphql/schema/input_view.hpp"
#include "graphql/schema/resolved_value.hpp"
#include "graphql/schema/resolver.hpp"
#include "graphql/schema/type_ref.hpp"
#include "report/result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace tovrin::graphql {

class ScalarType;
class ObjectType;
class UnionType;
class EnumType;

// An argument of a field or directive.
struct InputValueDefinition {
  std::string name;
  std::string description;
  TypeRef type;
  // The default, already coerced (the form resolvers receive), when there is one.
  std::optional<boost::json::value> default_value;
  std::optional<std::string> deprecation_reason;
};

struct FieldDefinition {
  std::string name;
  std::string description;
  std::vector<InputValueDefinition> arguments;
  TypeRef type;
  std::optional<std::string> deprecation_reason;  // set when deprecated
  // __typename, __schema and __type: answered by the engine and hidden from introspection.
  bool meta = false;
  Resolver resolver;               // queries, mutations and every non-root field
  StreamResolver stream_resolver;  // subscription root fields

  const InputValueDefinition* find_argument(std::string_view name) const;
  bool is_deprecated() const { return deprecation_reason.has_value(); }
};

class NamedType {
 public:
  NamedType(TypeKind kind, std::string name, std::string description)
      : kind_(kind), name_(std::move(name)), description_(std::move(description)) {}
  virtual ~NamedType() = default;
  NamedType(const NamedType&) = delete;
  NamedType& operator=(const NamedType&) = delete;

  TypeKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }

  const ScalarType* as_scalar() const;
  const ObjectType* as_object() const;
  const UnionType* as_union() const;
  const EnumType* as_enum() const;

  // Scalars and enums: the types that a selection set may not follow.
  bool is_leaf() const { return kind_ == TypeKind::Scalar || kind_ == TypeKind::Enum; }
  // Objects, interfaces, unions: the types that a selection set must follow.
  bool is_composite() const {
    return kind_ == TypeKind::Object || kind_ == TypeKind::Interface || kind_ == TypeKind::Union;
  }
  bool is_abstract() const { return kind_ == TypeKind::Interface || kind_ == TypeKind::Union; }
  // What variables and arguments may have (scalars, enums, input objects).
  bool is_input() const {
    return kind_ == TypeKind::Scalar || kind_ == TypeKind::Enum || kind_ == TypeKind::InputObject;
  }
  bool is_output() const { return kind_ != TypeKind::InputObject; }

 private:
  TypeKind kind_;
  std::string name_;
  std::string description_;
};

// Input coercion: the coerced value, or the message of the fault (for built-in and
// custom scalars alike, e.g. "Expected `Int`, found: \"x\"").
using ScalarParse = std::function<Result<boost::json::value, std::string>(const InputView&)>;
// Result coercion of a resolved leaf value into JSON, made with the given storage (that of
// the place in the response it goes to), or the message of the fault.
using ScalarSerialize =
    std::function<Result<boost::json::value, std::string>(const ResolvedValue&, const boost::json::storage_ptr&)>;

class ScalarType final : public NamedType {
 public:
  ScalarType(std::string name, std::string description, ScalarParse parse, ScalarSerialize serialize,
             std::string specified_by_url = {})
      : NamedType(TypeKind::Scalar, std::move(name), std::move(description)),
        parse_(std::move(parse)),
        serialize_(std::move(serialize)),
        specified_by_url_(std::move(specified_by_url)) {}

  // Input coercion of one value; variables inside a literal must be replaced by the
  // caller first (a Variable kind is refused like any other wrong kind).
  Result<boost::json::value, std::string> parse(const InputView& input) const { return parse_(input); }
  Result<boost::json::value, std::string> serialize(const ResolvedValue& value,
                                                    const boost::json::storage_ptr& storage = {}) const {
    return serialize_(value, storage);
  }
  const std::string& specified_by_url() const { return specified_by_url_; }
  enum class Builtin : std::uint8_t { None, String, Int, Float, Boolean, Id };
  // String, Int, Float, Boolean, ID.
  bool is_builtin() const { return builtin_ != Builtin::None; }
  Builtin builtin() const { return builtin_; }

 private:
  friend class SchemaBuilder;
  Builtin builtin_ = Builtin::None;
  ScalarParse parse_;
  ScalarSerialize serialize_;
  std::string specified_by_url_;
};

struct EnumValueDefinition {
  std::string name;
  std::string description;
  std::optional<std::string> deprecation_reason;
  bool is_deprecated() const { return deprecation_reason.has_value(); }
};

class EnumType final : public NamedType {
 public:
  EnumType(std::string name, std::string description, std::vector<EnumValueDefinition> values)
      : NamedType(TypeKind::Enum, std::move(name), std::move(description)), values_(std::move(values)) {}

  const std::vector<EnumValueDefinition>& values() const { return values_; }
  const EnumValueDefinition* find_value(std::string_view name) const;
  // Input coercion: an enum literal, or a string (the form JSON variables take), naming a
  // value exactly; anything else fails with "Unknown enum value: " and the printed value.
  // The result is the value's name as a JSON string. (The literal rule that a string
  // literal is not an enum value is validation's own.)
  Result<boost::json::value, std::string> parse(const InputView& input) const;

 private:
  std::vector<EnumValueDefinition> values_;
};

class ObjectType final : public NamedType {
 public:
  ObjectType(std::string name, std::string description, std::vector<FieldDefinition> fields)
      : NamedType(TypeKind::Object, std::move(name), std::move(description)), fields_(std::move(fields)) {}

  // In declaration order; the last one is __typename.
  const std::vector<FieldDefinition>& fields() const { return fields_; }
  // The type's own fields and __typename (not __schema / __type: see Schema::find_field).
  const FieldDefinition* find_field(std::string_view name) const;
  // The C++ type of the application's values of this type, when the builder knows it.
  const std::type_info* cpp_type() const { return cpp_type_; }

 private:
  friend class SchemaBuilder;
  friend class Schema;
  std::vector<FieldDefinition> fields_;
  const std::type_info* cpp_type_ = nullptr;
  const ObjectType* self_ = this;  // possible_types() of an object type is this one
};

// The concrete member of a union value: its object type and the member's own object.
struct ResolvedMember {
  const ObjectType* type = nullptr;
  const void* object = nullptr;
};
// Given the object behind a union value, names its member; null type when it matches none.
using ResolveType = std::function<ResolvedMember(const void* object)>;

class UnionType final : public NamedType {
 public:
  UnionType(std::string name, std::string description, ResolveType resolve_type)
      : NamedType(TypeKind::Union, std::move(name), std::move(description)),
        resolve_type_(std::move(resolve_type)) {}

  // The member types, in declaration order.
  const std::vector<const ObjectType*>& possible_types() const { return members_; }
  bool has_member(const ObjectType& type) const;
  ResolvedMember resolve_type(const void* object) const { return resolve_type_(object); }
  const std::type_info* cpp_type() const { return cpp_type_; }

 private:
  friend class SchemaBuilder;
  std::vector<const ObjectType*> members_;
  const std::type_info* cpp_type_ = nullptr;
  ResolveType resolve_type_;
};

enum class DirectiveLocation : std::uint8_t {
  Query,
  Mutation,
  Subscription,
  Field,
  FragmentDefinition,
  FragmentSpread,
  InlineFragment,
  VariableDefinition,
  Schema,
  Scalar,
  Object,
  FieldDefinition,
  ArgumentDefinition,
  Interface,
  Union,
  Enum,
  EnumValue,
  InputObject,
  InputFieldDefinition,
};
// QUERY, FIELD, INLINE_FRAGMENT ...
std::string_view to_string(DirectiveLocation location);

struct DirectiveDefinition {
  std::string name;
  std::string description;
  std::vector<DirectiveLocation> locations;
  std::vector<InputValueDefinition> arguments;
  bool repeatable = false;

  bool allows(DirectiveLocation location) const;
  const InputValueDefinition* find_argument(std::string_view name) const;
};

class Schema {
 public:
  Schema() = default;
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

  const ObjectType& query_type() const { return *query_; }
  const ObjectType* mutation_type() const { return mutation_; }
  const ObjectType* subscription_type() const { return subscription_; }
  const std::string& description() const { return description_; }

  const NamedType* find_type(std::string_view name) const;
  // Every named type, the introspection types included, in registration order.
  const std::vector<const NamedType*>& types() const { return type_list_; }

  // Built-in scalars.
  const ScalarType& string_type() const { return *string_; }
  const ScalarType& int_type() const { return *int_; }
  const ScalarType& float_type() const { return *float_; }
  const ScalarType& boolean_type() const { return *boolean_; }
  const ScalarType& id_type() const { return *id_; }

  // A field of a composite type by name, the meta fields included: __typename on every
  // object and union, __schema and __type on the query root. Null when there is none.
  const FieldDefinition* find_field(const NamedType& parent, std::string_view name) const;
  const FieldDefinition& typename_field() const { return *typename_field_; }
  const FieldDefinition& schema_field() const { return *schema_field_; }
  const FieldDefinition& type_field() const { return *type_field_; }

  // The object types an abstract type may be (a union's members in declaration order);
  // an object type gives itself.
  std::span<const ObjectType* const> possible_types(const NamedType& type) const;
  bool is_possible_type(const NamedType& abstract, const ObjectType& object) const;
  // Whether two composite types can have an object type in common.
  bool overlap(const NamedType& a, const NamedType& b) const;

  const std::vector<DirectiveDefinition>& directives() const { return directives_; }
  const DirectiveDefinition* find_directive(std::string_view name) const;

  // A variable's declared type, looked up by name. None when the named type is unknown
  // or the type is nested deeper than TypeRef::kMaxWrappers.
  std::optional<TypeRef> type_from_ast(const ast::TypeRef& type) const;

 private:
  friend class SchemaBuilder;
  std::vector<std::unique_ptr<NamedType>> owned_;
  std::vector<const NamedType*> type_list_;
  std::unordered_map<std::string_view, const NamedType*> by_name_;
  const ObjectType* query_ = nullptr;
  const ObjectType* mutation_ = nullptr;
  const ObjectType* subscription_ = nullptr;
  const ScalarType* string_ = nullptr;
  const ScalarType* int_ = nullptr;
  const ScalarType* float_ = nullptr;
  const ScalarType* boolean_ = nullptr;
  const ScalarType* id_ = nullptr;
  std::unique_ptr<FieldDefinition> typename_field_;
  std::unique_ptr<FieldDefinition> schema_field_;
  std::unique_ptr<FieldDefinition> type_field_;
  std::vector<DirectiveDefinition> directives_;
  std::string description_;
};

}  // namespace tovrin::graphql
