// What introspection shows beyond what the reference rebuild compares: deprecation,
// default values as GraphQL text, the order of union members, hidden meta fields.
#include "graphql_exec/support.hpp"

#include <gtest/gtest.h>

namespace tovrin::graphql::test {
namespace {

// Each case runs on a fresh Fixture and compares the exact data text, so the order of fields,
// union members and enum values matters.
TEST(Introspection, ShowsTheSchemaAsDeclared) {
  struct Case {
    const char* query;
    const char* data;
  };
  // Union members are listed in declared order, Virtual then Serial. Item's fields are listed
  // without __typename, though the builder adds it to every object. The deprecated field old
  // appears only with includeDeprecated: true, with its reason. Defaults are given as GraphQL
  // text: false, 5 and 10 unquoted, and the enum value KG as a bare name. An argument without a
  // default shows null. An unknown type name gives a null __type, and a scalar such as Uuid has
  // null fields.
  const Case cases[] = {
      {R"({ __type(name: "Driver") { kind possibleTypes { name } } })",
       R"({"__type":{"kind":"UNION","possibleTypes":[{"name":"Virtual"},{"name":"Serial"}]}})"},
      {R"({ __type(name: "Item") { fields { name } } })",
       R"({"__type":{"fields":[{"name":"id"},{"name":"name"},{"name":"weight"},{"name":"unit"},{"name":"driver"},)"
       R"({"name":"state"},{"name":"broken"},{"name":"reading"},{"name":"checked"}]}})"},
      {R"({ __type(name: "Query") { fields { name isDeprecated } } })",
       R"({"__type":{"fields":[{"name":"name","isDeprecated":false},{"name":"items","isDeprecated":false},)"
       R"({"name":"item","isDeprecated":false},{"name":"slow","isDeprecated":false},)"
       R"({"name":"echoFloat","isDeprecated":false},{"name":"echoUnit","isDeprecated":false},)"
       R"({"name":"echoList","isDeprecated":false},{"name":"fail","isDeprecated":false},)"
       R"({"name":"failNonNull","isDeprecated":false}]}})"},
      {R"({ __type(name: "Query") { fields(includeDeprecated: true) { name deprecationReason } } })",
       R"({"__type":{"fields":[{"name":"name","deprecationReason":null},{"name":"items","deprecationReason":null},)"
       R"({"name":"item","deprecationReason":null},{"name":"slow","deprecationReason":null},)"
       R"({"name":"echoFloat","deprecationReason":null},{"name":"echoUnit","deprecationReason":null},)"
       R"({"name":"echoList","deprecationReason":null},{"name":"fail","deprecationReason":null},)"
       R"({"name":"failNonNull","deprecationReason":null},{"name":"old","deprecationReason":"Use name"}]}})"},
      {R"({ __type(name: "Mutation") { fields { args { name defaultValue type { kind ofType { name } } } } } })",
       R"({"__type":{"fields":[{"args":[{"name":"name","defaultValue":null,"type":{"kind":"NON_NULL","ofType":{"name":"String"}}},)"
       R"({"name":"upper","defaultValue":"false","type":{"kind":"NON_NULL","ofType":{"name":"Boolean"}}},)"
       R"({"name":"ms","defaultValue":"5","type":{"kind":"NON_NULL","ofType":{"name":"Int"}}}]}]}})"},
      {R"({ __type(name: "Query") { fields { name args { defaultValue } } } })",
       R"({"__type":{"fields":[{"name":"name","args":[]},{"name":"items","args":[]},)"
       R"({"name":"item","args":[{"defaultValue":null}]},{"name":"slow","args":[{"defaultValue":null},{"defaultValue":"10"}]},)"
       R"({"name":"echoFloat","args":[{"defaultValue":null}]},{"name":"echoUnit","args":[{"defaultValue":"KG"}]},)"
       R"({"name":"echoList","args":[{"defaultValue":null}]},{"name":"fail","args":[]},{"name":"failNonNull","args":[]}]}})"},
      {R"({ __type(name: "UnitOfMass") { description enumValues { name description } } })",
       R"j({"__type":{"description":"Unit of mass","enumValues":[{"name":"KG","description":"1 kilogram (kg)"},)j"
       R"j({"name":"G","description":"1 gram (g) = 0.001 kg"},{"name":"CT","description":null}]}})j"},
      {R"({ __type(name: "Nothing") { name } })", R"({"__type":null})"},
      {R"({ __type(name: "Uuid") { kind name specifiedByURL fields { name } } })",
       R"({"__type":{"kind":"SCALAR","name":"Uuid","specifiedByURL":null,"fields":null}})"},
      {"{ __schema { queryType { name } mutationType { name } subscriptionType { name } } }",
       R"({"__schema":{"queryType":{"name":"Query"},"mutationType":{"name":"Mutation"},)"
       R"("subscriptionType":{"name":"Subscription"}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    Fixture f;
    Response r = f.run(c.query);
    // Errors are printed in full when a case fails, since a wrong field name in a query would
    // otherwise show only as missing data.
    EXPECT_TRUE(r.errors.empty()) << r.to_json_text();
    ASSERT_TRUE(r.data.has_value());
    EXPECT_EQ(to_json_text(*r.data), c.data);
  }
}

}  // namespace
}  // namespace tovrin::graphql::test
