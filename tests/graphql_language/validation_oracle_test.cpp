// The engine's validation against the reference implementation: the same documents,
// the same schema (oracle/test_schema.graphql), the same verdicts, messages and
// locations.
#include "graphql/language/parser.hpp"
#include "graphql/validation/validate.hpp"
#include "graphql_language/test_schema.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace tovrin::graphql {
namespace {

namespace fs = std::filesystem;

// One document run through both engines, tagged with the rule it exercises. The tag appears in
// failure messages and drives the final check that only "valid" cases pass.
struct Case {
  std::string_view rule;  // the rule the case is about ("valid" for documents that pass)
  std::string document;
  // Set where the engine deliberately words a message its own way.
  std::vector<std::string> own_messages = {};
};

// Concatenates text the given number of times; a count of zero or less gives an empty string.
std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A UUID string literal, quotes included, matching the Uuid scalar's pattern; it is spliced into
// documents that need an accepted id.
const std::string kId = "\"0f0e1d2c-3b4a-5968-7788-99aabbccddee\"";

// Cases are grouped by validation rule, and one case may hold several violations so that whole
// message lists and their order are compared. Every tag other than "valid", including "error
// limit" and "syntax", must be refused by the reference.
std::vector<Case> cases() {
  return {
      {"valid", "{ name }"},
      {"valid", "query Poll { indexScales { id name useAbsoluteValue state(timeout: 2000) { weight unit } "
                "driver { __typename ... on GG { portPath baudRate } ...Virtual } } } "
                "fragment Virtual on VirtualScalesDriver { currentUom currentWeight }"},
      {"valid", "query Find($id: Uuid!) { findScalesById(id: $id) { id name } s2: findScalesById(id: " + kId + ") { id } }"},
      {"valid", "mutation Create($w: Float = 1.5) { createVirtualScales(name: \"a\", currentUom: KG, currentWeight: $w) { id } }"},
      {"valid", "subscription Watch($id: Uuid!) { scalesState(id: $id, pollInterval: 100) { weight unit } }"},
      {"valid", "{ echo(text: \"t\", count: -3, ratio: 1, flag: true, key: 7, unit: OZT, units: KG) "
                "e2: echo(key: \"k\", units: [G, LB], ratio: 2.5e-3, text: null) }"},
      {"valid", "query ($c: Int) { indexScales { state(timeout: $c) { unit } } }"},
      {"valid", "query ($f: Boolean = false) { name @skip(if: $f) @include(if: true) ... @include(if: $f) { name } }"},
      {"valid", "{ __typename __schema { queryType { name } types { name kind fields(includeDeprecated: true) { name "
                "args { name defaultValue type { kind name ofType { kind name } } } } possibleTypes { name } "
                "enumValues(includeDeprecated: true) { name isDeprecated deprecationReason } } "
                "directives { name locations args { name } } } __type(name: \"Scales\") { name } }"},
      {"valid", "{ indexScales { driver { ... on GG { x: __typename } ... on VirtualScalesDriver { x: __typename } } } }"},
      {"OverlappingFieldsCanBeMerged", "{ indexScales { driver { ... on GG { x: portPath } ... on VirtualScalesDriver { x: currentUom } } } }"},

      {"ExecutableDefinitions", "{ name } type Extra { a: String } extend scalar Uuid @specifiedBy(url: \"u\")"},
      {"ExecutableDefinitions", "schema { query: Query }\n{ name }"},
      {"UniqueOperationNames", "query A { name } query A { name } mutation A { setName(name: \"x\") }"},
      {"LoneAnonymousOperation", "{ name } query B { name } { indexScales { id } }"},
      {"SingleFieldSubscriptions", "subscription S { a: scalesState(id: " + kId + ") { unit } b: scalesState(id: " +
                                       kId + ") { weight } }"},
      {"SingleFieldSubscriptions", "subscription { ...F } fragment F on Subscription { scalesState(id: " + kId +
                                       ") { unit } other: scalesState(id: " + kId + ") { unit } }"},
      {"valid", "subscription S { scalesState(id: " + kId + ") { unit } skipped: scalesState(id: " +
                                       kId + ") @skip(if: true) { unit } }"},
      {"SingleFieldSubscriptions", "subscription S { __typename }",
       {"`__typename` may not be included as a root field in a subscription operation"}},
      {"KnownTypeNames", "query ($a: Strin, $b: [Uuidd!]) { echo(text: $a) scalesByIds(ids: $b) { id } }"},
      {"KnownTypeNames", "{ indexScales { driver { ... on Gg { portPath } } } } fragment F on Scale { id }"},
      {"FragmentsOnCompositeTypes", "fragment F on UnitOfMass { a } { ...F indexScales { ... on Float { b } } }"},
      {"VariablesAreInputTypes", "query ($s: Scales, $d: [ScalesDriver!]) { name }"},
      {"ScalarLeafs", "{ name { length } indexScales }"},
      {"ScalarLeafs", "{ findScalesById(id: " + kId + ") { driver } }"},
      {"FieldsOnCorrectType", "{ nam indexScales { ids stat { unit } } }"},
      {"FieldsOnCorrectType", "{ indexScales { driver { portPath baudrate: baudRat } } }"},
      {"UniqueFragmentNames", "fragment F on Query { name } fragment F on Query { name } { ...F }"},
      {"KnownFragmentNames", "{ ...Missing indexScales { ...AlsoMissing } }"},
      {"NoUnusedFragments", "fragment Unused on Query { name } fragment Used on Query { name } { ...Used }"},
      {"PossibleFragmentSpreads", "{ indexScales { ... on GG { portPath } } }"},
      {"PossibleFragmentSpreads",
       "fragment G on GG { portPath } fragment D on ScalesDriver { __typename } "
       "{ indexScales { driver { ...G ...D } state { ...G ...D } } }"},
      {"NoFragmentCycles", "fragment A on Query { ...B } fragment B on Query { ...C } fragment C on Query { ...A } { ...A }"},
      {"NoFragmentCycles", "fragment A on Query { name ...A } { ...A }"},
      {"NoFragmentCycles", "fragment A on Query { name ...B ...A } fragment B on Query { x: name ...A } { ...A ...B x: echo }"},
      {"UniqueVariableNames", "query ($a: Int, $a: Int, $b: Int, $a: String) { echo(count: $a, text: $b) }"},
      {"NoUndefinedVariables", "query Q { echo(count: $x) } query R { ...F } fragment F on Query { echo(text: $y) }"},
      {"NoUndefinedVariables", "{ echo(count: $x) }"},
      {"NoUnusedVariables", "query Q($x: Int, $y: Int) { echo(count: $y) } query ($z: Int) { name }"},
      {"KnownDirectives", "query @skip(if: true) { name @foo ... @deprecated { name } }"},
      {"UniqueDirectivesPerLocation", "{ name @skip(if: true) @skip(if: false) @include(if: true) @skip(if: true) }"},
      {"KnownArgumentNames", "{ echo(txt: \"a\", cont: 1) name @skip(iff: true, if: false) }"},
      {"KnownArgumentNames", "{ indexScales { state(timeot: 5) { unit } } }"},
      {"UniqueArgumentNames", "{ echo(text: \"a\", text: \"b\", count: 1, text: \"c\") name @skip(if: true, if: false) }"},
      {"ValuesOfCorrectType", "{ echo(count: \"abc\") a: echo(count: 1.5) b: echo(count: 3000000000) "
                              "c: echo(count: -2147483648) d: echo(ratio: \"x\") e: echo(text: 1) f: echo(flag: 1) "
                              "g: echo(key: 1.5) h: echo(key: true) }"},
      {"ValuesOfCorrectType", "{ echo(unit: \"KG\") a: echo(unit: KGG) b: echo(unit: kg) c: echo(units: [KG, \"G\", null]) "
                              "d: echo(unit: true) }"},
      {"ValuesOfCorrectType", "{ findScalesById(id: \"abc\") { id } a: findScalesById(id: 123) { id } "
                              "b: findScalesById(id: null) { id } c: scalesByIds(ids: [\"bad\", " + kId + "]) { id } "
                              "d: scalesByIds(ids: " + kId + ") { id } e: findScalesById(id: [" + kId + "]) { id } }"},
      {"ValuesOfCorrectType", "query ($c: Int = \"x\", $u: [UnitOfMass!] = [KG, null]) { echo(count: $c, units: $u) "
                              "a: echo(text: {a: 1}) b: echo(text: [\"a\"]) c: echo(count: [[1]]) }"},
      {"ProvidedRequiredArguments", "{ findScalesById { id } name @skip } mutation { createVirtualScales { id } }"},
      {"VariablesInAllowedPosition", "query ($i: Uuid, $s: String, $u: UnitOfMass, $t: Int = 5) { "
                                     "findScalesById(id: $i) { id } echo(count: $s, units: [$u]) indexScales { state(timeout: $t) { unit } } }"},
      {"VariablesInAllowedPosition", "query ($ids: [Uuid]) { scalesByIds(ids: $ids) { id } ...F } "
                                     "fragment F on Query { findScalesById(id: $ids) { id } }"},
      {"OverlappingFieldsCanBeMerged", "{ a: name a: echo echo(text: \"a\") echo(text: \"b\") name: echo }"},
      {"OverlappingFieldsCanBeMerged", "{ indexScales { driver { ... on GG { x: portPath } ... on VirtualScalesDriver { x: currentWeight } } } }"},
      {"OverlappingFieldsCanBeMerged", "{ indexScales { id state { unit } } indexScales { id: name state { unit: weight } } }"},
      {"OverlappingFieldsCanBeMerged", "fragment A on Query { x: name } fragment B on Query { x: echo y: name } "
                                       "{ ...A ...B y: echo(count: 1) }"},
      {"OverlappingFieldsCanBeMerged", "{ echo(text: \"a\", count: 1) echo(count: 1, text: \"a\") e: echo(units: [KG]) e: echo(units: KG) }"},
      {"UniqueInputFieldNames", "{ echo(text: {a: 1, a: 2, b: {c: 1, c: 2}}) }"},

      // Many errors at once: validation stops after the hundredth.
      {"error limit", "{ " + repeated("nope ", 120) + "}"},
      // Syntax errors come from the parser, worded alike.
      {"syntax", "{ indexScales { id "},
      {"syntax", "query ($a: Int = $b) { name }"},
      {"syntax", "{ echo(text: \"\\x\") }"},
  };
}

// Errors of one document in report order; messages[i] and locations[i] describe the same error.
struct Verdict {
  std::vector<std::string> messages;
  std::vector<std::vector<SourceLocation>> locations;
};

// A parse failure becomes the only error and validation is skipped. That lets syntax cases compare
// parser errors against the reference.
Verdict ours(const Schema& schema, const std::string& text) {
  Verdict v;
  auto doc = parse(text);
  std::vector<GraphQLError> errors;
  if (doc.ok()) {
    errors = validate(schema, *doc);
  } else {
    errors.push_back(doc.error());
  }
  // Messages and locations go into parallel vectors so messages can be compared on their own
  // first.
  for (const GraphQLError& e : errors) {
    v.messages.push_back(e.message);
    v.locations.push_back(e.locations);
  }
  return v;
}

// Runs the oracle once for every case; nullopt when node or the package is missing.
std::optional<std::vector<Verdict>> oracle(const std::vector<Case>& all) {
  // TOVRIN_SOURCE_DIR is a compile-time definition giving the source tree, used to find the script
  // and the installed graphql package.
  const fs::path source(TOVRIN_SOURCE_DIR);
  const fs::path script = source / "tests/graphql_language/oracle/validate.mjs";
  // Both node at this fixed path and the graphql package must exist; otherwise nullopt makes the
  // test skip rather than fail.
  if (!fs::exists("/usr/bin/node") || !fs::exists(source / "tests/peers/node_modules/graphql/package.json")) {
    return std::nullopt;
  }
  // Naming the input after the process id keeps concurrently running test processes from sharing
  // one file.
  const fs::path input = fs::temp_directory_path() / ("gqllang_oracle_" + std::to_string(::getpid()) + ".json");
  {
    // All documents go into one JSON array so node starts only once. The enclosing block destroys
    // the ofstream, which flushes and closes the file before node reads it.
    boost::json::array docs;
    for (const Case& c : all) docs.emplace_back(c.document);
    std::ofstream(input) << boost::json::serialize(docs);
  }
  // The shell redirects the file into the script's standard input.
  const std::string command = "/usr/bin/node " + script.string() + " < " + input.string();
  std::string output;
  // popen runs the command through the shell. Standard output is read in 4096-byte chunks until
  // fread returns zero, then pclose waits for node to exit.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  // The input file is removed once node's output has been fully read.
  fs::remove(input);
  std::vector<Verdict> verdicts;
  // The output must be a JSON array with one result per case, in input order. Each result holds an
  // errors array whose entries have a message and locations as [line, column] pairs.
  const boost::json::value parsed = boost::json::parse(output);
  for (const boost::json::value& result : parsed.as_array()) {
    Verdict v;
    for (const boost::json::value& error : result.at("errors").as_array()) {
      v.messages.emplace_back(error.at("message").as_string());
      std::vector<SourceLocation> locations;
      for (const boost::json::value& l : error.at("locations").as_array()) {
        // Line and column arrive as JSON integers and are narrowed to the unsigned 32-bit fields
        // of SourceLocation.
        locations.push_back({static_cast<std::uint32_t>(l.at(0).as_int64()), static_cast<std::uint32_t>(l.at(1).as_int64())});
      }
      v.locations.push_back(std::move(locations));
    }
    verdicts.push_back(std::move(v));
  }
  return verdicts;
}

// Renders one error per line as message followed by @line:column for each location, indented for
// the failure output. A verdict without errors shows as (valid).
std::string show(const Verdict& v) {
  std::string out;
  for (std::size_t i = 0; i < v.messages.size(); ++i) {
    out += "  " + v.messages[i];
    for (const SourceLocation& l : v.locations[i]) out += " @" + std::to_string(l.line) + ":" + std::to_string(l.column);
    out += "\n";
  }
  return out.empty() ? "  (valid)\n" : out;
}

// Compares the engine's verdict for each case with the reference verdict at the same index, which
// is why both lists must have the same length.
TEST(ValidationOracle, SameVerdictsAsTheReferenceImplementation) {
  const std::vector<Case> all = cases();
  const auto expected = oracle(all);
  // GTEST_SKIP returns from the test, so nothing below runs without the reference.
  if (!expected) GTEST_SKIP() << "node or the graphql package is not installed (tests/peers/install)";
  ASSERT_EQ(expected->size(), all.size());
  const auto schema = test::validation_test_schema();
  std::map<std::string_view, int> rules_failing;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Case& c = all[i];
    const Verdict got = ours(*schema, c.document);
    // Cases with their own messages are checked only against those messages. The reference's
    // wording, the locations and the valid/refused check are all skipped for them.
    if (!c.own_messages.empty()) {
      EXPECT_EQ(got.messages, c.own_messages) << c.rule << ": " << c.document;
      continue;
    }
    const Verdict& want = (*expected)[i];
    EXPECT_EQ(got.messages, want.messages) << c.rule << ": " << c.document << "\nours:\n"
                                           << show(got) << "reference:\n" << show(want);
    // Locations are compared only when the messages match, so a wording or count mismatch is
    // reported once rather than twice.
    if (got.messages == want.messages) {
      EXPECT_EQ(got.locations, want.locations) << c.rule << ": " << c.document << "\nours:\n"
                                               << show(got) << "reference:\n" << show(want);
    }
    // Every rule case must actually be refused, every valid case accepted.
    EXPECT_EQ(want.messages.empty(), c.rule == "valid") << c.rule << ": " << c.document << "\n" << show(want);
  }
}

}  // namespace
}  // namespace tovrin::graphql
