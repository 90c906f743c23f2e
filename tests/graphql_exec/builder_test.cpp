// The schema builder refuses schemas that could not be served, naming the fault.
#include "graphql/schema/builder.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tovrin::graphql::test {
namespace {

// A and B have the same single member and differ only as C++ types, so the resolver case below,
// which returns B where A is bound, can only be told apart by the type itself.
struct A {
  int n = 0;
};
struct B {
  int n = 0;
};

// Each case declares one fault and expects build to fail with exactly that message, with the type
// and field named in it.
TEST(SchemaBuilder, RefusesFaultySchemas) {
  struct Case {
    const char* name;
    std::function<void(SchemaBuilder&)> declare;
    const char* error;
  };
  const Case cases[] = {
      {"unknown type", [](SchemaBuilder& b) { b.object<void>("Query").field("a", "Nope", [] { return 1; }); },
       "Unknown type: Nope (field Query.a)"},
      {"duplicate field",
       [](SchemaBuilder& b) {
         // Both fields go through the one reference q, so the second `a` collides with the first
         // inside the same Query type.
         auto& q = b.object<void>("Query");
         q.field("a", "Int", [] { return 1; });
         q.field("a", "Int", [] { return 2; });
       },
       "Duplicate field Query.a"},
      {"duplicate type",
       [](SchemaBuilder& b) {
         b.object<void>("Query").field("a", "Int", [] { return 1; });
         // An enum reusing the object's name is refused, so types of different kinds share one set
         // of names.
         b.enumeration("Query", "", {"X"});
       },
       "Duplicate type name: Query"},
      {"reserved name", [](SchemaBuilder& b) { b.object<void>("Query").field("__a", "Int", [] { return 1; }); },
       "Field name not allowed: Query.__a"},
      {"object as argument",
       [](SchemaBuilder& b) {
         b.object<void>("Query").field("a", "Int", [] { return 1; }).argument("q", "Query");
       },
       "Argument q of Query.a is not of an input type"},
      {"default refused by its type",
       [](SchemaBuilder& b) {
         b.object<void>("Query").field("a", "Int", [] { return 1; }).argument_with_default("n", "Int!", "ten");
       },
       "Default of argument n of Query.a: Expected `Int`, found: \"ten\""},
      {"resolver of another C++ type",
       [](SchemaBuilder& b) {
         // Query.a names type A before A is declared, and its resolver returns B; the mismatch is
         // still reported, naming A.
         b.object<void>("Query").field("a", "A", [] { return B{}; });
         b.object<A>("A").field("n", "Int!", [](const A& a) { return a.n; });
       },
       "Resolver of Query.a returns a C++ type other than that of A"},
      {"union member that is no object",
       [](SchemaBuilder& b) {
         b.object<void>("Query").field("a", "Int", [] { return 1; });
         // The variant lists A and B, but the members named are A and Int; the refusal is about
         // Int, a scalar, being named as a member.
         b.union_type<std::variant<A, B>>("U", {"A", "Int"});
         b.object<A>("A").field("n", "Int!", [](const A& a) { return a.n; });
       },
       "Member Int of union U is not an object type"},
      {"no query root", [](SchemaBuilder& b) { b.object<void>("Root").field("a", "Int", [] { return 1; }); },
       "The schema has no query root type"},
      {"unbalanced list", [](SchemaBuilder& b) { b.object<void>("Query").field("a", "[Int", [] { return 1; }); },
       "Unbalanced list in type: [Int (field Query.a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SchemaBuilder b;
    c.declare(b);
    // Every case but the rootless one names Query as the root, so its error comes from its own
    // fault and not from a missing root.
    if (std::string_view(c.name) != "no query root") b.query("Query");
    auto built = std::move(b).build();
    // The whole message is compared, so the builder must report this fault before any other it
    // might find.
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error(), c.error);
  }
}

// The declared order b, a is kept rather than sorted, and __typename is added last as a non-null
// String.
TEST(SchemaBuilder, AppendsTypenameAfterTheDeclaredFields) {
  SchemaBuilder b;
  auto& q = b.object<void>("Query");
  q.field("b", "Int", [] { return 1; });
  q.field("a", "Int", [] { return 2; });
  b.query("Query");
  auto schema = std::move(b).build();
  ASSERT_TRUE(schema.ok()) << schema.error();
  const auto& fields = (*schema)->query_type().fields();
  ASSERT_EQ(fields.size(), 3U);
  EXPECT_EQ(fields[0].name, "b");
  EXPECT_EQ(fields[1].name, "a");
  EXPECT_EQ(fields[2].name, "__typename");
  EXPECT_EQ(fields[2].type.to_string(), "String!");
}

}  // namespace
}  // namespace tovrin::graphql::test
