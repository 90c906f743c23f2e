// Validation on inputs the reference comparison does not reach: self-referencing
// fragments, work that grows with the document, and the JSON form of errors.
#include "graphql/language/parser.hpp"
#include "graphql/validation/validate.hpp"
#include "graphql_language/test_schema.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace tovrin::graphql {
namespace {

std::vector<std::string> messages(std::string_view text) {
  static const auto schema = test::validation_test_schema();
  auto doc = parse(text);
  if (!doc.ok()) return {"parse: " + doc.error().message};
  std::vector<std::string> out;
  for (const GraphQLError& e : validate(*schema, *doc)) out.push_back(e.message);
  return out;
}

TEST(Validation, ManyOverlappingFragmentsStopAtTheWorkBudget) {
  // Every fragment spreads all the others: comparing them all grows quickly, and ends
  // either in a verdict or in "Validation aborted.", never in a hang.
  std::string text = "{ ";
  std::string fragments;
  for (int i = 0; i < 60; ++i) {
    text += "...F" + std::to_string(i) + " ";
    fragments += "fragment F" + std::to_string(i) + " on Query { a" + std::to_string(i) + ": name ";
    for (int j = 0; j < 60; ++j) fragments += "...F" + std::to_string(j) + " ";
    fragments += "} ";
  }
  const auto got = messages(text + "} " + fragments);
  EXPECT_FALSE(got.empty());
}

TEST(GraphQLErrorJson, HasMessageLocationsAndPathOnly) {
  const GraphQLError error{"Unable to get state", {{3, 5}}, {std::string("indexScales"), std::size_t{0}, std::string("state")}};
  EXPECT_EQ(boost::json::serialize(to_json(error)),
            R"({"message":"Unable to get state","locations":[{"line":3,"column":5}],"path":["indexScales",0,"state"]})");
  EXPECT_EQ(boost::json::serialize(to_json(std::vector<GraphQLError>{{"m", {}, {}}})), R"([{"message":"m"}])");
}

}  // namespace
}  // namespace tovrin::graphql
