/*
 * Registers the introspection object types and enums on a SchemaBuilder, and prints default values
 * in GraphQL syntax for __InputValue.defaultValue. Each field is a lambda that reads the schema's
 * own definitions and takes the C++ type named in its b.object<...>() call. Elements the schema
 * stores (fields, arguments, enum values, directives) are handed out as non-owning references
 * through ref(). Type references are values, so type_value() copies them into a shared TypeRef.
 * Lists that take includeDeprecated drop deprecated entries unless it is true, and empty
 * descriptions resolve to null.
 */
#include "graphql/introspection.hpp"

#include "graphql/language/printer.hpp"
#include "graphql/schema/builder.hpp"
#include "graphql/schema/json_number.hpp"

namespace tovrin::graphql {

namespace json = boost::json;

namespace {

// A schema element, owned by the schema, as an object value.
template <class X>
ResolvedValue ref(const X& x) {
  // The aliasing constructor with an empty owner gives a pointer with no reference count. It stays
  // valid only while the schema that owns `x` lives.
  return ObjectRef{std::shared_ptr<const void>(std::shared_ptr<const void>(), &x)};
}

// A TypeRef may be a temporary, such as the result of of_type() or nullable(), so it is copied
// into a pointer that owns it.
ResolvedValue type_value(TypeRef t) { return ObjectRef{std::make_shared<const TypeRef>(t)}; }

// An empty string reads as absent and resolves to null, never "".
ResolvedValue text_or_null(const std::string& s) { return s.empty() ? ResolvedValue() : ResolvedValue::view(s); }

ResolvedValue reason_or_null(const std::optional<std::string>& r) {
  return r ? ResolvedValue::view(*r) : ResolvedValue();
}

// A missing, null or non-boolean argument counts as false.
bool include_deprecated(const Arguments& args) {
  const json::value& v = args.get("includeDeprecated");
  return v.is_bool() && v.get_bool();
}

// Returns the same names registered for __TypeKind in add_enum_types. The empty string is reached
// only for a value outside the listed enumerators.
std::string_view kind_name(TypeKind k) {
  switch (k) {
    case TypeKind::Scalar: return "SCALAR";
    case TypeKind::Object: return "OBJECT";
    case TypeKind::Interface: return "INTERFACE";
    case TypeKind::Union: return "UNION";
    case TypeKind::Enum: return "ENUM";
    case TypeKind::InputObject: return "INPUT_OBJECT";
    case TypeKind::List: return "LIST";
    case TypeKind::NonNull: return "NON_NULL";
  }
  return "";
}

// Shared by __Field.args and __Directive.args, and filtered like the other includeDeprecated
// lists.
template <class Vec>
ResolvedValue args_list(const Vec& arguments, const Arguments& args) {
  ResolvedValue::List out;
  const bool all = include_deprecated(args);
  for (const InputValueDefinition& a : arguments) {
    if (all || !a.deprecation_reason) out.push_back(ref(a));
  }
  return ResolvedValue(std::move(out));
}

// Removes the non-null wrapper first, so [Int!]! is handled as a list of Int!. Each element
// recurses with the inner type: [1, 2] prints as "[1, 2]", and [[1], []] of [[Int]] prints as
// "[[1], []]".
void print_default(const json::value& v, const TypeRef& type, std::string& out) {
  const TypeRef t = type.nullable();
  if (v.is_null()) {
    out += "null";
    return;
  }
  if (t.is_list()) {
    out += '[';
    if (v.is_array()) {
      bool first = true;
      for (const json::value& e : v.get_array()) {
        if (!first) out += ", ";
        first = false;
        print_default(e, t.of_type(), out);
      }
    }
    out += ']';
    return;
  }
  switch (v.kind()) {
    case json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case json::kind::int64: append_number(v.get_int64(), out); break;
    case json::kind::uint64: append_number(v.get_uint64(), out); break;
    case json::kind::double_: append_number(v.get_double(), out); break;
    case json::kind::string:
      // Enum values are names and print bare (KG). Other strings go through print_string with
      // quotes, so text prints as "text".
      if (t.named_type().kind() == TypeKind::Enum) {
        out.append(v.get_string().data(), v.get_string().size());
      } else {
        print_string(v.get_string(), out);
      }
      break;
    // Objects and any other kinds are printed by print_json_value.
    default: out += print_json_value(v); break;
  }
}

}  // namespace

std::string print_default_value(const json::value& value, const TypeRef& type) {
  std::string out;
  print_default(value, type, out);
  return out;
}

namespace {

// __Schema: the entry points and what the schema holds.
void add_schema_type(SchemaBuilder& b) {
  auto& schema = b.object<Schema>(
      "__Schema",
      "A GraphQL Schema defines the capabilities of a GraphQL server. It exposes all available types and directives "
      "on the server, as well as the entry points for query, mutation, and subscription operations.");
  schema.field("description", "String", [](const Schema& s) { return text_or_null(s.description()); });
  schema.field("types", "[__Type!]!", [](const Schema& s) {
    ResolvedValue::List out;
    out.reserve(s.types().size());
    // Each schema type is exposed as a copied TypeRef of the named type.
    for (const NamedType* t : s.types()) out.push_back(type_value(TypeRef(*t)));
    return ResolvedValue(std::move(out));
  }).description("A list of all types supported by this server.");
  schema.field("queryType", "__Type!", [](const Schema& s) { return type_value(TypeRef(s.query_type())); })
      .description("The type that query operations will be rooted at.");
  schema.field("mutationType", "__Type", [](const Schema& s) {
    // Null when the schema has no mutation root; subscriptionType below follows the same rule.
    return s.mutation_type() ? type_value(TypeRef(*s.mutation_type())) : ResolvedValue();
  }).description("If this server supports mutation, the type that mutation operations will be rooted at.");
  schema.field("subscriptionType", "__Type", [](const Schema& s) {
    return s.subscription_type() ? type_value(TypeRef(*s.subscription_type())) : ResolvedValue();
  }).description("If this server support subscription, the type that subscription operations will be rooted at.");
  schema.field("directives", "[__Directive!]!", [](const Schema& s) {
    ResolvedValue::List out;
    for (const DirectiveDefinition& d : s.directives()) out.push_back(ref(d));
    return ResolvedValue(std::move(out));
  }).description("A list of all directives supported by this server.");
}

// __Type: a named type or a list or non-null wrapper, described by its kind.
void add_type_type(SchemaBuilder& b) {
  auto& type = b.object<TypeRef>(
      "__Type",
      "The fundamental unit of any GraphQL Schema is the type. There are many kinds of types in GraphQL as "
      "represented by the `__TypeKind` enum.");
  // Wrappers report LIST or NON_NULL here, and name and description below resolve to null for
  // them.
  type.field("kind", "__TypeKind!", [](const TypeRef& t) { return ResolvedValue::view(kind_name(t.kind())); });
  type.field("name", "String", [](const TypeRef& t) {
    return t.is_named() ? ResolvedValue::view(t.named_type().name()) : ResolvedValue();
  });
  type.field("description", "String", [](const TypeRef& t) {
    return t.is_named() ? text_or_null(t.named_type().description()) : ResolvedValue();
  });
  type.field("specifiedByURL", "String", [](const TypeRef& t) {
    const ScalarType* s = t.is_named() ? t.named_type().as_scalar() : nullptr;
    return s != nullptr ? text_or_null(s->specified_by_url()) : ResolvedValue();
  });
  // Only object types list fields; every other kind resolves to null. Fields flagged `meta` are
  // always left out, whatever includeDeprecated says.
  type.field("fields", "[__Field!]", [](const TypeRef& t, const Arguments& args) {
    const ObjectType* o = t.is_named() ? t.named_type().as_object() : nullptr;
    if (o == nullptr) return ResolvedValue();
    ResolvedValue::List out;
    const bool all = include_deprecated(args);
    for (const FieldDefinition& f : o->fields()) {
      if (!f.meta && (all || !f.deprecation_reason)) out.push_back(ref(f));
    }
    return ResolvedValue(std::move(out));
  }).argument_with_default("includeDeprecated", "Boolean", false);
  // Object and interface kinds get an empty list, and every other kind gets null.
  type.field("interfaces", "[__Type!]", [](const TypeRef& t) {
    if (t.kind() != TypeKind::Object && t.kind() != TypeKind::Interface) return ResolvedValue();
    return ResolvedValue(ResolvedValue::List{});
  });
  // Only union types list their members; every other kind gets null.
  type.field("possibleTypes", "[__Type!]", [](const TypeRef& t) {
    const UnionType* u = t.is_named() ? t.named_type().as_union() : nullptr;
    if (u == nullptr) return ResolvedValue();
    ResolvedValue::List out;
    for (const ObjectType* m : u->possible_types()) out.push_back(type_value(TypeRef(*m)));
    return ResolvedValue(std::move(out));
  });
  type.field("enumValues", "[__EnumValue!]", [](const TypeRef& t, const Arguments& args) {
    const EnumType* e = t.is_named() ? t.named_type().as_enum() : nullptr;
    if (e == nullptr) return ResolvedValue();
    ResolvedValue::List out;
    const bool all = include_deprecated(args);
    for (const EnumValueDefinition& v : e->values()) {
      if (all || !v.deprecation_reason) out.push_back(ref(v));
    }
    return ResolvedValue(std::move(out));
  }).argument_with_default("includeDeprecated", "Boolean", false);
  // Resolves to null for every type, though it accepts the includeDeprecated argument.
  type.field("inputFields", "[__InputValue!]", [](const TypeRef&) { return ResolvedValue(); })
      .argument_with_default("includeDeprecated", "Boolean", false);
  // Unwraps one level at a time: [Int!]! gives [Int!], then Int!, then Int, whose ofType is null.
  type.field("ofType", "__Type", [](const TypeRef& t) {
    return t.is_named() ? ResolvedValue() : type_value(t.of_type());
  });
  // False for input object types and null for every other kind.
  type.field("isOneOf", "Boolean", [](const TypeRef& t) {
    return t.kind() == TypeKind::InputObject ? ResolvedValue(false) : ResolvedValue();
  });
}

// __Field: a field of an object type.
void add_field_type(SchemaBuilder& b) {
  auto& field = b.object<FieldDefinition>(
      "__Field",
      "Object and Interface types are described by a list of Fields, each of which has a name, potentially a list "
      "of arguments, and a return type.");
  field.field("name", "String!", [](const FieldDefinition& f) { return ResolvedValue::view(f.name); });
  field.field("description", "String", [](const FieldDefinition& f) { return text_or_null(f.description); });
  field.field("args", "[__InputValue!]!", [](const FieldDefinition& f, const Arguments& args) {
    return args_list(f.arguments, args);
  }).argument_with_default("includeDeprecated", "Boolean", false);
  field.field("type", "__Type!", [](const FieldDefinition& f) { return type_value(f.type); });
  field.field("isDeprecated", "Boolean!", [](const FieldDefinition& f) { return f.deprecation_reason.has_value(); });
  field.field("deprecationReason", "String", [](const FieldDefinition& f) { return reason_or_null(f.deprecation_reason); });
}

// __InputValue: an argument of a field or a directive.
void add_input_value_type(SchemaBuilder& b) {
  auto& input = b.object<InputValueDefinition>(
      "__InputValue",
      "Arguments provided to Fields or Directives and the input fields of an InputObject are represented as Input "
      "Values which describe their type and optionally a default value.");
  input.field("name", "String!", [](const InputValueDefinition& a) { return ResolvedValue::view(a.name); });
  input.field("description", "String", [](const InputValueDefinition& a) { return text_or_null(a.description); });
  input.field("type", "__Type!", [](const InputValueDefinition& a) { return type_value(a.type); });
  input.field("defaultValue", "String", [](const InputValueDefinition& a) {
    // The stored JSON default is printed in GraphQL syntax for the argument's type; an argument
    // without a default gets null.
    return a.default_value ? ResolvedValue(print_default_value(*a.default_value, a.type)) : ResolvedValue();
  }).description("A GraphQL-formatted string representing the default value for this input value.");
  input.field("isDeprecated", "Boolean!", [](const InputValueDefinition& a) { return a.deprecation_reason.has_value(); });
  input.field("deprecationReason", "String", [](const InputValueDefinition& a) { return reason_or_null(a.deprecation_reason); });
}

// __EnumValue: one value of an enum type.
void add_enum_value_type(SchemaBuilder& b) {
  auto& value = b.object<EnumValueDefinition>(
      "__EnumValue",
      "One possible value for a given Enum. Enum values are unique values, not a placeholder for a string or "
      "numeric value. However an Enum value is returned in a JSON response as a string.");
  value.field("name", "String!", [](const EnumValueDefinition& v) { return ResolvedValue::view(v.name); });
  value.field("description", "String", [](const EnumValueDefinition& v) { return text_or_null(v.description); });
  value.field("isDeprecated", "Boolean!", [](const EnumValueDefinition& v) { return v.deprecation_reason.has_value(); });
  value.field("deprecationReason", "String", [](const EnumValueDefinition& v) { return reason_or_null(v.deprecation_reason); });
}

// __Directive: a directive the schema supports.
void add_directive_type(SchemaBuilder& b) {
  auto& directive = b.object<DirectiveDefinition>(
      "__Directive",
      "A Directive provides a way to describe alternate runtime execution and type validation behavior in a GraphQL "
      "document.");
  directive.field("name", "String!", [](const DirectiveDefinition& d) { return ResolvedValue::view(d.name); });
  directive.field("description", "String", [](const DirectiveDefinition& d) { return text_or_null(d.description); });
  directive.field("isRepeatable", "Boolean!", [](const DirectiveDefinition& d) { return d.repeatable; });
  directive.field("locations", "[__DirectiveLocation!]!", [](const DirectiveDefinition& d) {
    ResolvedValue::List out;
    // Each location is exposed by the name to_string gives it, which matches the
    // __DirectiveLocation values built in add_enum_types.
    for (DirectiveLocation l : d.locations) out.push_back(ResolvedValue::view(to_string(l)));
    return ResolvedValue(std::move(out));
  });
  directive.field("args", "[__InputValue!]!", [](const DirectiveDefinition& d, const Arguments& args) {
    return args_list(d.arguments, args);
  }).argument_with_default("includeDeprecated", "Boolean", false);
}

// __TypeKind and __DirectiveLocation.
void add_enum_types(SchemaBuilder& b) {
  // Order and spelling match kind_name, which produces the values the kind field returns.
  b.enumeration("__TypeKind", "An enum describing what kind of type a given `__Type` is.",
                {"SCALAR", "OBJECT", "INTERFACE", "UNION", "ENUM", "INPUT_OBJECT", "LIST", "NON_NULL"});
  std::vector<EnumValueDecl> locations;
  // Covers every integer value from 0 through InputFieldDefinition and names each through
  // to_string.
  for (int i = 0; i <= static_cast<int>(DirectiveLocation::InputFieldDefinition); ++i) {
    locations.emplace_back(std::string(to_string(static_cast<DirectiveLocation>(i))));
  }
  b.enumeration("__DirectiveLocation",
                "A Directive can be adjacent to many parts of the GraphQL language, a __DirectiveLocation describes "
                "one such possible adjacencies.",
                std::move(locations));
}

}  // namespace

// Each step registers its own types on this builder and does not depend on the others having run.
void SchemaBuilder::add_introspection_types() {
  add_schema_type(*this);
  add_type_type(*this);
  add_field_type(*this);
  add_input_value_type(*this);
  add_enum_value_type(*this);
  add_directive_type(*this);
  add_enum_types(*this);
}

}  // namespace tovrin::graphql
