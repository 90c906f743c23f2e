// Builds a Schema from C++ declarations. Types are named by text ("[Scales!]!") and may
// be used before they are declared; build() resolves and checks every reference.
//
//   SchemaBuilder b;
//   b.scalar("Uuid", "", parse_uuid, serialize_uuid);
//   b.enumeration("UnitOfMass", "Unit of mass", {{"KG", "1 kilogram (kg)"}, {"G", "1 gram (g) = 0.001 kg"}, "CT"});
//   auto& scales = b.object<Scales>("Scales");
//   scales.field("id", "Uuid!", [](const Scales& s) { return to_string(s.id); }).description("ID");
//   scales.field("state", "ScalesState",
//                [](const Scales& s, const Arguments& args, const RequestContext& ctx)
//                    -> asio::awaitable<Result<std::optional<ScalesState>, Report<ScalesStateError>>> { ... })
//       .argument_with_default("timeout", "Int!", 10000, "Maximum time to wait ...");
//   b.union_type<ScalesDriver>("ScalesDriver", {"VirtualScalesDriver", "GG"});  // a std::variant
//   b.object<void>("Query").field("name", "String!", [](const Arguments&, const RequestContext& ctx) { ... });
//   b.query("Query"); b.mutation("Mutation"); b.subscription("Subscription");
//   auto schema = std::move(b).build();   // Result<std::shared_ptr<const Schema>, std::string>
//
// A resolver takes (const T& parent[, const Arguments&[, const RequestContext&]]), or for
// an object<void> (root types) just ([const Arguments&[, const RequestContext&]]), and
// returns a plain value, a Result, or an asio::awaitable of either (schema/type_adapt.hpp).
// Objects keep their fields in declaration order; __typename is appended to each.
#pragma once

#include "graphql/schema/schema.hpp"
#include "graphql/schema/type_adapt.hpp"

#include <concepts>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

namespace tovrin::graphql {

struct ArgumentDecl {
  std::string name;
  std::string type;  // "Int!", "[String]", "Uuid!"
  std::optional<boost::json::value> default_value;
  std::string description;
  std::optional<std::string> deprecation_reason;
};

struct EnumValueDecl {
  EnumValueDecl(std::string n, std::string d = {}, std::optional<std::string> deprecation = std::nullopt)  // NOLINT
      : name(std::move(n)), description(std::move(d)), deprecation_reason(std::move(deprecation)) {}
  EnumValueDecl(const char* n) : name(n) {}  // NOLINT
  std::string name;
  std::string description;
  std::optional<std::string> deprecation_reason;
};

class FieldBuilder {
 public:
  FieldBuilder& description(std::string text) {
    description_ = std::move(text);
    return *this;
  }
  FieldBuilder& deprecated(std::string reason = "No longer supported") {
    deprecation_ = std::move(reason);
    return *this;
  }
  FieldBuilder& argument(ArgumentDecl decl) {
    arguments_.push_back(std::move(decl));
    return *this;
  }
  FieldBuilder& argument(std::string name, std::string type, std::string description = {}) {
    return argument(ArgumentDecl{std::move(name), std::move(type), std::nullopt, std::move(description), std::nullopt});
  }
  // An argument with a default, given in the coerced form (10000, false, "KG" for an enum).
  FieldBuilder& argument_with_default(std::string name, std::string type, boost::json::value default_value,
                                      std::string description = {}) {
    return argument(ArgumentDecl{std::move(name), std::move(type), std::move(default_value), std::move(description),
                                 std::nullopt});
  }

 private:
  friend class SchemaBuilder;
  friend class ObjectBuilderBase;
  std::string name_;
  std::string type_;
  std::string description_;
  std::optional<std::string> deprecation_;
  std::vector<ArgumentDecl> arguments_;
  Resolver resolver_;
  StreamResolver stream_resolver_;
  const std::type_info* result_cpp_type_ = nullptr;
};

class ObjectBuilderBase {
 public:
  // A field with a type-erased resolver.
  FieldBuilder& raw_field(std::string name, std::string type, Resolver resolver,
                          const std::type_info* result_cpp_type = nullptr) {
    FieldBuilder& f = fields_.emplace_back();
    f.name_ = std::move(name);
    f.type_ = std::move(type);
    f.resolver_ = std::move(resolver);
    f.result_cpp_type_ = result_cpp_type;
    return f;
  }
  // A subscription root field: its resolver builds the event stream.
  FieldBuilder& raw_stream_field(std::string name, std::string type, StreamResolver resolver) {
    FieldBuilder& f = fields_.emplace_back();
    f.name_ = std::move(name);
    f.type_ = std::move(type);
    f.stream_resolver_ = std::move(resolver);
    return f;
  }

 protected:
  friend class SchemaBuilder;
  std::string name_;
  std::string description_;
  const std::type_info* cpp_type_ = nullptr;
  std::deque<FieldBuilder> fields_;
};

template <class T>
class ObjectBuilder : public ObjectBuilderBase {
 public:
  template <class F>
  FieldBuilder& field(std::string name, std::string type, F fn) {
    using R = decltype(invoke_typed(fn, std::declval<const FieldParams&>()));
    return raw_field(
        std::move(name), std::move(type),
        [fn = std::move(fn)](const FieldParams& p) -> FieldOutcome {
          if constexpr (std::is_void_v<T>) {
            return to_outcome(invoke_typed(fn, p));
          } else {
            return to_outcome(invoke_typed(fn, p), p.parent.object().pointer);
          }
        },
        detail::ObjectTypeOf<R>::get());
  }

  // A subscription root field. `fn` takes ([const Arguments&[, const RequestContext&]]) and
  // returns asio::awaitable<Result<EventStream, E>> (E: FieldError, string or a report).
  template <class F>
  FieldBuilder& stream_field(std::string name, std::string type, F fn)
    requires std::is_void_v<T>
  {
    return raw_stream_field(std::move(name), std::move(type),
                            [fn = std::move(fn)](const FieldParams& p) -> boost::asio::awaitable<Result<EventStream, FieldError>> {
                              auto op = invoke_typed(fn, p);
                              auto made = co_await std::move(op);
                              if (!made.ok()) co_return fail(detail::to_field_error(std::move(made).error()));
                              co_return std::move(made).value();
                            });
  }

 private:
  template <class F>
  static decltype(auto) invoke_typed(const F& fn, const FieldParams& p) {
    if constexpr (std::is_void_v<T>) {
      if constexpr (std::invocable<const F&>) {
        return fn();
      } else if constexpr (std::invocable<const F&, const Arguments&>) {
        return fn(p.args);
      } else {
        static_assert(std::invocable<const F&, const Arguments&, const RequestContext&>,
                      "a root resolver takes ([const Arguments&[, const RequestContext&]])");
        return fn(p.args, p.context);
      }
    } else {
      const T& parent = *static_cast<const T*>(p.parent.object().pointer.get());
      if constexpr (std::invocable<const F&, const T&>) {
        return fn(parent);
      } else if constexpr (std::invocable<const F&, const T&, const Arguments&>) {
        return fn(parent, p.args);
      } else {
        static_assert(std::invocable<const F&, const T&, const Arguments&, const RequestContext&>,
                      "a resolver takes (const T&[, const Arguments&[, const RequestContext&]])");
        return fn(parent, p.args, p.context);
      }
    }
  }
};

class SchemaBuilder {
 public:
  SchemaBuilder();
  SchemaBuilder(SchemaBuilder&&) = default;
  SchemaBuilder& operator=(SchemaBuilder&&) = default;

  SchemaBuilder& scalar(std::string name, std::string description, ScalarParse parse, ScalarSerialize serialize,
                        std::string specified_by_url = {});
  SchemaBuilder& enumeration(std::string name, std::string description, std::vector<EnumValueDecl> values);

  // An object type whose values are T (void: a root type without a value of its own).
  template <class T>
  ObjectBuilder<T>& object(std::string name, std::string description = {}) {
    auto holder = std::make_unique<ObjectBuilder<T>>();
    ObjectBuilder<T>& out = *holder;
    out.name_ = std::move(name);
    out.description_ = std::move(description);
    if constexpr (!std::is_void_v<T>) out.cpp_type_ = &typeid(T);
    objects_.push_back(std::move(holder));
    order_.push_back({Kind::Object, objects_.size() - 1});
    return out;
  }

  // A union whose values are a std::variant of its members' C++ types; the alternative
  // held picks the member. `members` lists the member type names in declaration order.
  template <class V>
  SchemaBuilder& union_type(std::string name, std::vector<std::string> members, std::string description = {}) {
    auto resolve = [](const void* object, const std::vector<const std::type_info*>&) -> std::pair<const std::type_info*, const void*> {
      const V& v = *static_cast<const V*>(object);
      return std::visit([](const auto& alt) -> std::pair<const std::type_info*, const void*> {
        return {&typeid(std::decay_t<decltype(alt)>), &alt};
      }, v);
    };
    return raw_union(std::move(name), std::move(description), std::move(members), &typeid(V), resolve);
  }

  // The root types, by name; the mutation and subscription roots are optional.
  SchemaBuilder& query(std::string type_name);
  SchemaBuilder& mutation(std::string type_name);
  SchemaBuilder& subscription(std::string type_name);
  SchemaBuilder& description(std::string text);

  // The finished schema, or the first fault found (an unknown type name, a duplicate name,
  // a default that its argument's type refuses, ...).
  Result<std::shared_ptr<const Schema>, std::string> build() &&;

  // Given the object behind a union value, the C++ type of the member it holds and that
  // member's own object.
  using RawResolve = std::function<std::pair<const std::type_info*, const void*>(
      const void* object, const std::vector<const std::type_info*>& member_types)>;
  SchemaBuilder& raw_union(std::string name, std::string description, std::vector<std::string> members,
                           const std::type_info* cpp_type, RawResolve resolve);

 private:
  enum class Kind : std::uint8_t { Scalar, Enum, Object, Union };
  struct ScalarDecl {
    std::string name, description, url;
    ScalarParse parse;
    ScalarSerialize serialize;
    ScalarType::Builtin builtin = ScalarType::Builtin::None;
  };
  struct EnumDecl {
    std::string name, description;
    std::vector<EnumValueDecl> values;
  };
  struct UnionDecl {
    std::string name, description;
    std::vector<std::string> members;
    const std::type_info* cpp_type = nullptr;
    RawResolve resolve;
  };
  struct Entry {
    Kind kind;
    std::size_t index;
  };

  void add_builtin_scalar(std::string name, std::string description, ScalarType::Builtin builtin);
  void add_introspection_types();

  // The steps of build(). The types made for object and union declarations, by index.
  struct Types {
    std::vector<ObjectType*> objects;
    std::vector<UnionType*> unions;
  };
  Result<Unit, std::string> add_named_types(Schema& s, std::size_t user_types, Types& types);
  Result<std::unique_ptr<NamedType>, std::string> make_type(const Entry& e, Types& types);
  static Result<std::vector<InputValueDefinition>, std::string> input_values(const Schema& s,
                                                                            std::vector<ArgumentDecl>& decls,
                                                                            const std::string& owner);
  static Result<Unit, std::string> add_fields(const Schema& s, ObjectBuilderBase& decl, ObjectType& object);
  static Result<Unit, std::string> add_members(const Schema& s, UnionDecl& decl, UnionType& u);
  Result<Unit, std::string> set_roots(Schema& s) const;
  static void add_meta_fields(Schema& s);
  static void add_directives(Schema& s);

  std::vector<ScalarDecl> scalars_;
  std::vector<EnumDecl> enums_;
  std::vector<std::unique_ptr<ObjectBuilderBase>> objects_;
  std::vector<UnionDecl> unions_;
  std::vector<Entry> order_;
  std::string query_, mutation_, subscription_, description_;
};

}  // namespace tovrin::graphql
