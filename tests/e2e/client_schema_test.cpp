// The npm `graphql` package builds a client schema from our introspection over HTTP
// and prints it: the printed SDL shows what any GraphQL tool sees of the API.
#include "support/backend.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace tovrin::test {
namespace {

// The lines of the block that starts with `head` up to its closing brace.
std::vector<std::string> block(const std::string& sdl, const std::string& head) {
  std::vector<std::string> out;
  std::istringstream in(sdl);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!inside && line == head) inside = true;
    if (inside) out.push_back(line);
    if (inside && line == "}") break;
  }
  return out;
}

TEST(ClientSchemaTest, PrintedSchemaShowsTheEnumTheUnionAndTheMutations) {
  if (!peers_installed()) GTEST_SKIP() << "test peers not installed (tests/peers/install)";
  Backend backend;
  const Finished done = run_node("client_schema.cjs", {backend.url("/graphql")});
  ASSERT_EQ(done.exit_code, 0) << done.err;
  const std::string& sdl = done.out;

  EXPECT_NE(sdl.find("\nunion ScalesDriver = VirtualScalesDriver | GG\n"), std::string::npos) << sdl;
  EXPECT_NE(sdl.find("\nscalar Uuid\n"), std::string::npos) << sdl;

  std::vector<std::string> units;
  const std::regex value_line("^  ([A-Z]+)$");
  for (const auto& line : block(sdl, "enum UnitOfMass {")) {
    std::smatch m;
    if (std::regex_match(line, m, value_line)) units.push_back(m[1]);
  }
  EXPECT_EQ(units, (std::vector<std::string>{"KG", "G", "CT", "LB", "MG", "OZ", "OZT", "DWT", "GN"})) << sdl;

  const auto mutation = block(sdl, "type Mutation {");
  std::vector<std::string> fields;
  const std::regex field_line("^  ([a-zA-Z]+)\\(.*$");
  for (const auto& line : mutation) {
    std::smatch m;
    if (std::regex_match(line, m, field_line)) fields.push_back(m[1]);
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"createVirtualScales", "updateVirtualScales", "createGgScales",
                                               "updateGgScales", "removeScales", "updateName"}))
      << sdl;
  const auto has = [&](std::string_view line) { return std::find(mutation.begin(), mutation.end(), line) != mutation.end(); };
  EXPECT_TRUE(has("  removeScales(id: Uuid!): Boolean!")) << sdl;
  EXPECT_TRUE(has("  updateName(name: String!): String!")) << sdl;
  EXPECT_TRUE(has("    useAbsoluteValue: Boolean! = false")) << sdl;
}

}  // namespace
}  // namespace tovrin::test
