/*
 * Collects declarations of scalars, enums, objects and unions, plus root type names, and turns
 * them into an immutable Schema. build runs in a fixed order. It appends introspection types,
 * creates every named type without fields so that type texts may name any of them, and then fills
 * in object fields and union members. After that it checks the roots and adds meta fields and
 * directives, which need the built-in scalars, the introspection types and the query root's
 * __typename. Any failure returns an error message and drops the partly built schema.
 */
#include "graphql/schema/builder.hpp"

#include "graphql/schema/builtin_scalars.hpp"
#include "graphql/schema/input_coercion.hpp"

#include <unordered_set>

namespace tovrin::graphql {

namespace json = boost::json;

namespace {

// Strips only spaces from both ends; tabs and newlines stay and make the later lookup fail.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// "[Scales!]!" -> the reference, with names looked up in `schema`.
Result<TypeRef, std::string> parse_type_text(std::string_view text, const Schema& schema, unsigned depth = 0) {
  // Reads the text from the outside in, adding one to depth per wrapper. "[Scales!]!" becomes
  // non-null of "[Scales!]", then list of "Scales!", then non-null of the named type Scales.
  text = trim(text);
  // Refusing past TypeRef::kMaxWrappers bounds the recursion, whatever the input text.
  if (depth > TypeRef::kMaxWrappers) return fail("Type nested too deeply: " + std::string(text));
  if (text.empty()) return fail(std::string("Empty type reference"));
  if (text.back() == '!') {
    auto inner = parse_type_text(text.substr(0, text.size() - 1), schema, depth + 1);
    if (!inner) return inner;
    // "Int!!" fails here, because its inner "Int!" already came back non-null.
    if (inner->is_non_null()) return fail("Doubled non-null in type: " + std::string(text));
    return inner->non_null();
  }
  if (text.front() == '[') {
    // Only the outer pair of brackets is checked; a bracket problem inside is caught by the
    // recursive call or by the name lookup.
    if (text.back() != ']') return fail("Unbalanced list in type: " + std::string(text));
    auto inner = parse_type_text(text.substr(1, text.size() - 2), schema, depth + 1);
    if (!inner) return inner;
    return inner->list();
  }
  // No name syntax is checked here; whatever text is left must match a type registered in the
  // schema exactly.
  const NamedType* named = schema.find_type(text);
  if (named == nullptr) return fail("Unknown type: " + std::string(text));
  return TypeRef(*named);
}

}  // namespace

// The built-in scalars are declared before anything else, so they come first in order_ and in the
// schema's type list.
SchemaBuilder::SchemaBuilder() {
  add_builtin_scalar("String",
                     "The `String` scalar type represents textual data, represented as UTF-8 character sequences. "
                     "The String type is most often used by GraphQL to represent free-form human-readable text.",
                     ScalarType::Builtin::String);
  add_builtin_scalar("Int",
                     "The `Int` scalar type represents non-fractional signed whole numeric values. "
                     "Int can represent values between -(2^31) and 2^31 - 1.",
                     ScalarType::Builtin::Int);
  add_builtin_scalar("Float",
                     "The `Float` scalar type represents signed double-precision fractional values as specified by "
                     "[IEEE 754](https://en.wikipedia.org/wiki/IEEE_floating_point).",
                     ScalarType::Builtin::Float);
  add_builtin_scalar("Boolean", "The `Boolean` scalar type represents `true` or `false`.",
                     ScalarType::Builtin::Boolean);
  add_builtin_scalar("ID",
                     "The `ID` scalar type represents a unique identifier, often used to refetch an object or as key "
                     "for a cache. The ID type appears in a JSON response as a String; however, it is not intended to "
                     "be human-readable. When expected as an input type, any string (such as `\"4\"`) or integer "
                     "(such as `4`) input value will be accepted as an ID.",
                     ScalarType::Builtin::Id);
}

void SchemaBuilder::add_builtin_scalar(std::string name, std::string description, ScalarType::Builtin builtin) {
  ScalarDecl decl;
  decl.name = std::move(name);
  decl.description = std::move(description);
  decl.builtin = builtin;
  // The lambdas capture only the Builtin tag and dispatch through it at every call.
  decl.parse = [builtin](const InputView& in) { return parse_builtin(builtin, in); };
  decl.serialize = [builtin](const ResolvedValue& v, const json::storage_ptr& sp) {
    return serialize_builtin(builtin, v, sp);
  };
  scalars_.push_back(std::move(decl));
  // An order_ entry names the kind and an index into that kind's vector; build creates the types
  // in this order.
  order_.push_back({Kind::Scalar, scalars_.size() - 1});
}

// A user scalar is tagged Builtin::None, so add_named_types never takes it as one of the standard
// scalars.
SchemaBuilder& SchemaBuilder::scalar(std::string name, std::string description, ScalarParse parse,
                                     ScalarSerialize serialize, std::string specified_by_url) {
  scalars_.push_back(ScalarDecl{std::move(name), std::move(description), std::move(specified_by_url),
                                std::move(parse), std::move(serialize), ScalarType::Builtin::None});
  order_.push_back({Kind::Scalar, scalars_.size() - 1});
  return *this;
}

SchemaBuilder& SchemaBuilder::enumeration(std::string name, std::string description, std::vector<EnumValueDecl> values) {
  enums_.push_back(EnumDecl{std::move(name), std::move(description), std::move(values)});
  order_.push_back({Kind::Enum, enums_.size() - 1});
  return *this;
}

SchemaBuilder& SchemaBuilder::raw_union(std::string name, std::string description, std::vector<std::string> members,
                                        const std::type_info* cpp_type, RawResolve resolve) {
  unions_.push_back(UnionDecl{std::move(name), std::move(description), std::move(members), cpp_type, std::move(resolve)});
  order_.push_back({Kind::Union, unions_.size() - 1});
  return *this;
}

SchemaBuilder& SchemaBuilder::query(std::string type_name) {
  query_ = std::move(type_name);
  return *this;
}
SchemaBuilder& SchemaBuilder::mutation(std::string type_name) {
  mutation_ = std::move(type_name);
  return *this;
}
SchemaBuilder& SchemaBuilder::subscription(std::string type_name) {
  subscription_ = std::move(type_name);
  return *this;
}
SchemaBuilder& SchemaBuilder::description(std::string text) {
  description_ = std::move(text);
  return *this;
}

// Rvalue-qualified, because it moves parse functions, enum values, resolvers and union resolvers
// out of the declarations; the builder is spent afterwards.
Result<std::shared_ptr<const Schema>, std::string> SchemaBuilder::build() && {
  // Taken before the introspection types are appended, so add_named_types refuses names starting
  // with "__" only at indexes below this count.
  const std::size_t user_types = order_.size();
  add_introspection_types();

  auto schema = std::make_shared<Schema>();
  Schema& s = *schema;
  s.description_ = description_;
  // Raw pointers indexed like objects_ and unions_, filled in by make_type; the types themselves
  // end up owned by s.owned_.
  Types types{std::vector<ObjectType*>(objects_.size(), nullptr), std::vector<UnionType*>(unions_.size(), nullptr)};
  if (auto r = add_named_types(s, user_types, types); !r) return fail(std::move(r).error());
  // Runs after every named type exists, so a field may name any type, including one declared after
  // its object.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (auto r = add_fields(s, *objects_[i], *types.objects[i]); !r) return fail(std::move(r).error());
  }
  for (std::size_t i = 0; i < unions_.size(); ++i) {
    if (auto r = add_members(s, unions_[i], *types.unions[i]); !r) return fail(std::move(r).error());
  }
  // Must follow add_fields, since the subscription check reads the root's fields.
  if (auto r = set_roots(s); !r) return fail(std::move(r).error());
  // Must follow set_roots and add_fields: it dereferences s.query_ and copies that root's last
  // field, which add_fields made __typename.
  add_meta_fields(s);
  add_directives(s);
  return std::shared_ptr<const Schema>(std::move(schema));
}

// Every named type first, so that references can be resolved in any order.
Result<Unit, std::string> SchemaBuilder::add_named_types(Schema& s, std::size_t user_types, Types& types) {
  for (std::size_t n = 0; n < order_.size(); ++n) {
    auto made = make_type(order_[n], types);
    if (!made) return fail(std::move(made).error());
    std::unique_ptr<NamedType> type = std::move(made).value();
    const std::string& name = type->name();
    if (name.empty()) return fail(std::string("A type without a name"));
    // Introspection types appended by build sit at indexes from user_types on, so they may use the
    // reserved prefix.
    if (name.starts_with("__") && n < user_types) return fail("Type name reserved for introspection: " + name);
    // The first type of a name stays registered and the second fails the build.
    if (!s.by_name_.emplace(name, type.get()).second) return fail("Duplicate type name: " + name);
    s.type_list_.push_back(type.get());
    // The built-in tag fills the schema's standard scalar slots; add_fields and add_directives
    // dereference s.string_ and s.boolean_.
    if (auto* scalar = type->as_scalar()) {
      switch (scalar->builtin()) {
        case ScalarType::Builtin::String: s.string_ = scalar; break;
        case ScalarType::Builtin::Int: s.int_ = scalar; break;
        case ScalarType::Builtin::Float: s.float_ = scalar; break;
        case ScalarType::Builtin::Boolean: s.boolean_ = scalar; break;
        case ScalarType::Builtin::Id: s.id_ = scalar; break;
        case ScalarType::Builtin::None: break;
      }
    }
    // Moving the unique_ptr keeps the object's address, so the pointers already stored in by_name_
    // and type_list_ stay valid.
    s.owned_.push_back(std::move(type));
  }
  return Unit{};
}

// The type of one declaration, without its fields or members yet.
Result<std::unique_ptr<NamedType>, std::string> SchemaBuilder::make_type(const Entry& e, Types& types) {
  switch (e.kind) {
    case Kind::Scalar: {
      ScalarDecl& decl = scalars_[e.index];
      // Takes parse and serialize out of the declaration, so each ScalarDecl yields one type.
      auto t = std::make_unique<ScalarType>(decl.name, decl.description, std::move(decl.parse),
                                            std::move(decl.serialize), decl.url);
      t->builtin_ = decl.builtin;
      return std::unique_ptr<NamedType>(std::move(t));
    }
    case Kind::Enum: {
      EnumDecl& decl = enums_[e.index];
      std::vector<EnumValueDefinition> values;
      // Names are compared against the values seen so far; the first repeat aborts with the enum's
      // name in the message.
      std::unordered_set<std::string> seen;
      for (EnumValueDecl& v : decl.values) {
        if (!seen.insert(v.name).second) return fail("Duplicate value " + v.name + " in enum " + decl.name);
        values.push_back(EnumValueDefinition{std::move(v.name), std::move(v.description), std::move(v.deprecation_reason)});
      }
      return std::unique_ptr<NamedType>(std::make_unique<EnumType>(decl.name, decl.description, std::move(values)));
    }
    case Kind::Object: {
      ObjectBuilderBase& decl = *objects_[e.index];
      auto t = std::make_unique<ObjectType>(decl.name_, decl.description_, std::vector<FieldDefinition>{});
      t->cpp_type_ = decl.cpp_type_;
      // Recorded so that add_fields can later fill this type's fields through the same index.
      types.objects[e.index] = t.get();
      return std::unique_ptr<NamedType>(std::move(t));
    }
    case Kind::Union: {
      UnionDecl& decl = unions_[e.index];
      // Starts with an empty resolver; add_members installs the real one after the members are
      // known.
      auto t = std::make_unique<UnionType>(decl.name, decl.description, ResolveType{});
      t->cpp_type_ = decl.cpp_type;
      types.unions[e.index] = t.get();
      return std::unique_ptr<NamedType>(std::move(t));
    }
  }
  // Reached only if the entry's kind is none of the four handled above.
  return fail(std::string("A type of no known kind"));
}

// The arguments of a field, checked and with their defaults coerced.
Result<std::vector<InputValueDefinition>, std::string> SchemaBuilder::input_values(const Schema& s,
                                                                                  std::vector<ArgumentDecl>& decls,
                                                                                  const std::string& owner) {
  std::vector<InputValueDefinition> out;
  for (ArgumentDecl& a : decls) {
    // Resolved against s, which holds every named type by now.
    auto type = parse_type_text(a.type, s);
    if (!type) return fail(type.error() + " (argument " + a.name + " of " + owner + ")");
    if (!type->named_type().is_input()) return fail("Argument " + a.name + " of " + owner + " is not of an input type");
    // Each name is compared with those accepted so far, so the second of two equal names fails.
    for (const auto& prev : out) {
      if (prev.name == a.name) return fail("Duplicate argument " + a.name + " of " + owner);
    }
    InputValueDefinition d{std::move(a.name), std::move(a.description), *type, std::nullopt,
                           std::move(a.deprecation_reason)};
    if (a.default_value) {
      // The JSON default is coerced to the argument type while building, so a bad default fails
      // build; the coerced value is what gets stored.
      auto coerced = coerce_input(d.type, InputView::json(*a.default_value), nullptr);
      if (!coerced) return fail("Default of argument " + d.name + " of " + owner + ": " + coerced.error());
      d.default_value = std::move(coerced).value();
    }
    out.push_back(std::move(d));
  }
  return out;
}

// The fields of one object type, with their arguments, and __typename after them.
Result<Unit, std::string> SchemaBuilder::add_fields(const Schema& s, ObjectBuilderBase& decl, ObjectType& object) {
  for (FieldBuilder& f : decl.fields_) {
    const std::string owner = object.name() + "." + f.name_;
    // Names starting with "__" are kept for meta fields such as the __typename appended below.
    if (f.name_.empty() || f.name_.starts_with("__")) return fail("Field name not allowed: " + owner);
    // find_field sees only the fields pushed so far, so this catches a repeat within the
    // declaration.
    if (object.find_field(f.name_) != nullptr) return fail("Duplicate field " + owner);
    auto type = parse_type_text(f.type_, s);
    if (!type) return fail(type.error() + " (field " + owner + ")");
    if (!type->named_type().is_output()) return fail("Field " + owner + " is not of an output type");
    // When the resolver's C++ result type is known and the field's named type is an object or
    // union with a C++ type, the two must match; if either is missing, nothing is checked.
    if (f.result_cpp_type_ != nullptr) {
      const NamedType& named = type->named_type();
      const std::type_info* expected = nullptr;
      if (const auto* o = named.as_object()) expected = o->cpp_type();
      if (const auto* u = named.as_union()) expected = u->cpp_type();
      if (expected != nullptr && *expected != *f.result_cpp_type_) {
        return fail("Resolver of " + owner + " returns a C++ type other than that of " + named.name());
      }
    }
    auto args = input_values(s, f.arguments_, owner);
    if (!args) return fail(std::move(args).error());
    FieldDefinition d;
    d.name = std::move(f.name_);
    d.description = std::move(f.description_);
    d.arguments = std::move(args).value();
    d.type = *type;
    d.deprecation_reason = std::move(f.deprecation_);
    d.resolver = std::move(f.resolver_);
    d.stream_resolver = std::move(f.stream_resolver_);
    object.fields_.push_back(std::move(d));
  }
  // Checked before __typename is added, so every object needs at least one field of its own.
  if (object.fields_.empty()) return fail("Object type without fields: " + object.name());
  FieldDefinition typename_field;
  typename_field.name = "__typename";
  // s.string_ is always set, since the constructor declares String and add_named_types records it.
  typename_field.type = TypeRef(*s.string_).non_null();
  typename_field.meta = true;
  // Answers with the name of p.parent_type, the object type the field is being resolved on.
  typename_field.resolver = [](const FieldParams& p) -> FieldOutcome {
    return ResolvedValue::view(p.parent_type.name());
  };
  // Always the last field; add_meta_fields relies on this for the query root.
  object.fields_.push_back(std::move(typename_field));
  return Unit{};
}

// The members of one union, and its type resolver, which maps the C++ type of the
// member a value holds to that member's object type.
Result<Unit, std::string> SchemaBuilder::add_members(const Schema& s, UnionDecl& decl, UnionType& u) {
  // Held by shared_ptr so that copies of the resolver lambda share one table.
  auto table = std::make_shared<std::vector<std::pair<const std::type_info*, const ObjectType*>>>();
  auto member_types = std::make_shared<std::vector<const std::type_info*>>();
  for (const std::string& m : decl.members) {
    const NamedType* t = s.find_type(m);
    const ObjectType* o = t != nullptr ? t->as_object() : nullptr;
    if (o == nullptr) return fail("Member " + m + " of union " + u.name() + " is not an object type");
    // has_member sees the members pushed so far, so a member listed twice fails.
    if (u.has_member(*o)) return fail("Duplicate member " + m + " of union " + u.name());
    u.members_.push_back(o);
    // A member whose object has no C++ type is stored with a null pointer, and the resolver skips
    // such entries.
    table->emplace_back(o->cpp_type(), o);
    member_types->push_back(o->cpp_type());
  }
  if (u.members_.empty()) return fail("Union without members: " + u.name());
  // The user resolve gets the value and the members' C++ types and returns a C++ type and a
  // member. A null type yields an empty result. Otherwise the first table entry with an equal type
  // wins, and an unmatched type gives a null object type with the member kept.
  u.resolve_type_ = [resolve = std::move(decl.resolve), table, member_types](const void* object) -> ResolvedMember {
    auto [type, member] = resolve(object, *member_types);
    if (type == nullptr) return {};
    for (const auto& [cpp, o] : *table) {
      if (cpp != nullptr && *cpp == *type) return {o, member};
    }
    return {nullptr, member};
  };
  return Unit{};
}

// The root types; the query root is required, and every subscription field needs a stream.
Result<Unit, std::string> SchemaBuilder::set_roots(Schema& s) const {
  // An empty name means no root was declared; only the query root must be present.
  auto root = [&](const std::string& name, bool required, const ObjectType*& out) -> Result<Unit, std::string> {
    if (name.empty()) {
      if (required) return fail(std::string("The schema has no query root type"));
      return Unit{};
    }
    const NamedType* t = s.find_type(name);
    if (t == nullptr || t->as_object() == nullptr) return fail("Root type is not an object type: " + name);
    out = t->as_object();
    return Unit{};
  };
  if (auto r = root(query_, true, s.query_); !r) return fail(std::move(r).error());
  if (auto r = root(mutation_, false, s.mutation_); !r) return fail(std::move(r).error());
  if (auto r = root(subscription_, false, s.subscription_); !r) return fail(std::move(r).error());
  // Meta fields such as __typename are exempt; every other subscription field needs a stream
  // resolver.
  if (s.subscription_ != nullptr) {
    for (const FieldDefinition& f : s.subscription_->fields()) {
      if (!f.meta && !f.stream_resolver) return fail("Subscription field without a stream: " + f.name);
    }
  }
  return Unit{};
}

// __typename, __schema and __type, which every query root answers.
void SchemaBuilder::add_meta_fields(Schema& s) {
  // Copies the query root's last field, which add_fields made __typename; set_roots has already
  // ensured s.query_ is set.
  s.typename_field_ = std::make_unique<FieldDefinition>(s.query_->fields().back());
  s.schema_field_ = std::make_unique<FieldDefinition>();
  s.schema_field_->name = "__schema";
  s.schema_field_->description = "Access the current type schema of this server.";
  // __Schema and __Type come from add_introspection_types; the result of find_type is used without
  // a null check.
  s.schema_field_->type = TypeRef(*s.find_type("__Schema")).non_null();
  s.schema_field_->meta = true;
  s.schema_field_->resolver = [](const FieldParams& p) -> FieldOutcome {
    // The aliasing constructor with an empty owner gives a pointer to p.schema that neither keeps
    // the schema alive nor deletes it.
    return ResolvedValue(ObjectRef{std::shared_ptr<const void>(std::shared_ptr<const void>(), &p.schema)});
  };
  s.type_field_ = std::make_unique<FieldDefinition>();
  s.type_field_->name = "__type";
  s.type_field_->description = "Request the type information of a single type.";
  // Nullable, so an unknown name resolves to null rather than to an error.
  s.type_field_->type = TypeRef(*s.find_type("__Type"));
  s.type_field_->arguments.push_back(
      InputValueDefinition{"name", "", TypeRef(*s.string_).non_null(), std::nullopt, std::nullopt});
  s.type_field_->meta = true;
  s.type_field_->resolver = [](const FieldParams& p) -> FieldOutcome {
    const json::value& name = p.args.get("name");
    // A name that is not a string, or not a registered type, both give null.
    const NamedType* t = name.is_string() ? p.schema.find_type(name.get_string()) : nullptr;
    if (t == nullptr) return ResolvedValue();
    // The result owns a fresh TypeRef to the type that was found.
    return ResolvedValue(ObjectRef{std::make_shared<const TypeRef>(*t)});
  };
}

// The directives every schema has.
void SchemaBuilder::add_directives(Schema& s) {
  const TypeRef boolean_nn = TypeRef(*s.boolean_).non_null();
  const TypeRef string_t = TypeRef(*s.string_);
  using L = DirectiveLocation;
  s.directives_.push_back(DirectiveDefinition{
      "include", "Directs the executor to include this field or fragment only when the `if` argument is true.",
      {L::Field, L::FragmentSpread, L::InlineFragment},
      {InputValueDefinition{"if", "Included when true.", boolean_nn, std::nullopt, std::nullopt}},
      false});
  s.directives_.push_back(DirectiveDefinition{
      "skip", "Directs the executor to skip this field or fragment when the `if` argument is true.",
      {L::Field, L::FragmentSpread, L::InlineFragment},
      {InputValueDefinition{"if", "Skipped when true.", boolean_nn, std::nullopt, std::nullopt}},
      false});
  // The default for reason is given as plain JSON and is not passed through coerce_input, unlike
  // the defaults of declared arguments.
  s.directives_.push_back(DirectiveDefinition{
      "deprecated", "Marks an element of a GraphQL schema as no longer supported.",
      {L::FieldDefinition, L::ArgumentDefinition, L::InputFieldDefinition, L::EnumValue},
      {InputValueDefinition{"reason",
                            "Explains why this element was deprecated, usually also including a suggestion for how to "
                            "access supported similar data. Formatted using the Markdown syntax, as specified by "
                            "[CommonMark](https://commonmark.org/).",
                            string_t, json::value("No longer supported"), std::nullopt}},
      false});
  // Limited to scalars, and its url argument is required, unlike the reason of deprecated.
  s.directives_.push_back(DirectiveDefinition{
      "specifiedBy", "Exposes a URL that specifies the behavior of this scalar.",
      {L::Scalar},
      {InputValueDefinition{"url", "The URL that specifies the behavior of this scalar.", string_t.non_null(),
                            std::nullopt, std::nullopt}},
      false});
}


}  // namespace tovrin::graphql
