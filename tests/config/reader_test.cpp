/*
 * Checks parse_config on documents built from small string helpers. It covers inputs it must
 * accept and the values they yield, the accepted UUID forms and the single form written back, unit
 * texts, and inputs it must refuse with the start of each error message. A last test checks the
 * line and column appended to the message. doc wraps entry text in a root object with the fixed id
 * and name, and entry, gg and virt build one map entry and its driver object.
 */
#include "fixtures.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tovrin {

using namespace server::config;

namespace {

using test::uuid;

constexpr const char* kId = "6f1c3a52-93b4-4d6e-8a2f-0b7c9d1e2f30";
constexpr const char* kA = "0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6";
constexpr const char* kB = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";

// root_extra goes between name and scales, so it must end with a comma; the tests use it to repeat
// a root field.
std::string doc(const std::string& entries, const std::string& root_extra = "") {
  return std::string(R"({"id":")") + kId + R"(","name":"Tovrin",)" + root_extra + R"("scales":{"scales":{)" +
         entries + "}}}";
}

// The key serves as both the map key and the entry's id unless id is given. extra is appended
// right after the driver value, so it must start with a comma.
std::string entry(const char* key, const std::string& driver, const std::string& extra = "",
                  const char* id = nullptr) {
  return std::string("\"") + key + R"(":{"id":")" + (id ? id : key) + R"(","name":"S","driver":)" + driver +
         extra + "}";
}

// A driver is an object with a single key naming its kind, here GG or VirtualScales.
std::string gg(const std::string& body) { return R"({"GG":{)" + body + "}}"; }
std::string virt(const std::string& body) { return R"({"VirtualScales":{)" + body + "}}"; }

// The map must hold at least one entry; with several, this takes whichever comes first in the map.
const Scales& only_entry(const Config& c) { return c.scales.scales.begin()->second; }
// std::get throws std::bad_variant_access if the entry has the other driver kind.
const GG& only_gg(const Config& c) { return std::get<GG>(only_entry(c).driver); }
const VirtualScales& only_virtual(const Config& c) { return std::get<VirtualScales>(only_entry(c).driver); }

struct Accepted {
  const char* what;
  std::string input;
  // Runs on the parsed value only after parsing succeeded.
  std::function<void(const Config&)> check;
};

TEST(ParseConfig, AcceptsWhatTheRulesAllow) {
  const std::string port = R"("port_path":"/dev/ttyUSB0")";
  const Accepted cases[] = {
      {"whitespace around the value", " \t\r\n" + doc("") + "\n\r\t ",
       [](const Config& c) {
         EXPECT_EQ(c.id, uuid(kId));
         EXPECT_EQ(c.name, "Tovrin");
         EXPECT_TRUE(c.scales.scales.empty());
       }},
      {"unknown keys at every level, whatever their value",
       R"({"x":{"a":[1,{"b":null}],"c":"d"},"id":")" + std::string(kId) +
           R"(","name":"Tovrin","scales":{"more":[[]],"scales":{")" + kA + R"(":{"id":")" + kA +
           R"(","zzz":true,"name":"S","driver":{"GG":{"port_path":"p","speed":{"baud_rate":1}}},"use_absolute_value":true}}},"tail":-1.5e3})",
       [](const Config& c) {
         // baud_rate nested inside the unknown "speed" object is ignored with it, so the default
         // 600 applies.
         EXPECT_EQ(only_gg(c), (GG{"p", 600}));
         EXPECT_TRUE(only_entry(c).use_absolute_value);
       }},
      {"defaults for the optional keys", doc(entry(kA, gg(port)) + "," + entry(kB, virt(""))),
       [](const Config& c) {
         const auto& a = c.scales.scales.at(uuid(kA));
         // Without baud_rate the rate is 600, and without use_absolute_value the flag is false.
         EXPECT_EQ(std::get<GG>(a.driver), (GG{"/dev/ttyUSB0", 600}));
         EXPECT_FALSE(a.use_absolute_value);
         EXPECT_EQ(std::get<VirtualScales>(c.scales.scales.at(uuid(kB)).driver), VirtualScales{});
       }},
      {"the largest baud rate", doc(entry(kA, gg(port + R"(,"baud_rate":4294967295)"))),
       [](const Config& c) { EXPECT_EQ(only_gg(c).baud_rate, 4294967295u); }},
      {"a zero baud rate", doc(entry(kA, gg(port + R"(,"baud_rate":0)"))),
       [](const Config& c) { EXPECT_EQ(only_gg(c).baud_rate, 0u); }},
      {"unit and integer weight", doc(entry(kA, virt(R"("current_uom":"Kg","current_weight":5)"))),
       [](const Config& c) {
         // The integer 5 is accepted where a double is expected.
         EXPECT_EQ(only_virtual(c), (VirtualScales{UnitOfMass::Kilogram, 5.0}));
       }},
      {"nulls for unit and weight", doc(entry(kA, virt(R"("current_uom":null,"current_weight":null)"))),
       [](const Config& c) { EXPECT_EQ(only_virtual(c), VirtualScales{}); }},
      {"a weight read exactly, not approximately",
       doc(entry(kA, virt(R"("current_weight":2.2250738585072011e-308)"))),
       [](const Config& c) { EXPECT_EQ(*only_virtual(c).current_weight, 2.2250738585072011e-308); }},
      {"a weight too small for a float is zero, with its sign",
       doc(entry(kA, virt(R"("current_weight":-1e-400)"))),
       [](const Config& c) {
         const double w = *only_virtual(c).current_weight;
         // EXPECT_EQ treats -0.0 as equal to 0.0, so the next check is what tests the sign.
         EXPECT_EQ(w, 0.0);
         EXPECT_TRUE(std::signbit(w));
       }},
      {"a repeated map key keeps the later entry",
       doc(entry(kA, gg(R"("port_path":"first")")) + "," + entry(kA, gg(R"("port_path":"second")"))),
       [](const Config& c) {
         // Both entries have the same key, and the map ends with a single entry.
         ASSERT_EQ(c.scales.scales.size(), 1u);
         EXPECT_EQ(only_gg(c).port_path, "second");
       }},
      {"the map key is taken as written, apart from the entry's id", doc(entry(kA, virt(""), "", kB)),
       [](const Config& c) {
         // The map key and the id inside the entry are kept separately; no check ties them
         // together.
         ASSERT_EQ(c.scales.scales.count(uuid(kA)), 1u);
         EXPECT_EQ(c.scales.scales.at(uuid(kA)).id, uuid(kB));
       }},
      {"escapes are decoded in keys and texts",
       R"({"id":")" + std::string(kId) + R"(","n\u0061me":"\u00e9\n\ud83d\ude00\/","scales":{"scales":{}}})",
       [](const Config& c) { EXPECT_EQ(c.name, "\xc3\xa9\n\xf0\x9f\x98\x80/"); }},
  };
  for (const auto& c : cases) {
    // Labels any failure below with the case's description.
    SCOPED_TRACE(c.what);
    auto parsed = parse_config(c.input);
    ASSERT_TRUE(parsed.ok()) << parsed.error().to_string();
    c.check(parsed.value());
  }
}

TEST(ParseConfig, ReadsTheFourUuidFormsInEitherCaseAndWritesOneBack) {
  const char* forms[] = {
      "0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6",
      "0F8E2A64-1B3C-4D5E-9F60-718293A4B5C6",
      "0f8e2a641b3c4d5e9f60718293a4b5c6",
      "0F8E2A641B3C4D5E9F60718293A4B5C6",
      "{0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6}",
      "{0F8E2A64-1B3C-4D5E-9F60-718293A4B5C6}",
      "urn:uuid:0f8e2a64-1b3c-4d5e-9f60-718293a4b5c6",
      "urn:uuid:0F8E2A64-1b3c-4D5E-9f60-718293A4B5C6",
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    const std::string input = R"({"id":")" + std::string(form) + R"(","name":"n","scales":{"scales":{)" +
                              entry(form, virt("")) + "}}}";
    auto parsed = parse_config(input);
    ASSERT_TRUE(parsed.ok()) << parsed.error().to_string();
    EXPECT_EQ(parsed->id, uuid(kA));
    EXPECT_EQ(only_entry(*parsed).id, uuid(kA));
    const std::string written = serialize_config(*parsed);
    // forms[0] is already lower case with hyphens, so for it find("") must return 0; any other
    // spelling must not appear in the output at all.
    EXPECT_EQ(written.find(form == forms[0] ? "" : form), form == forms[0] ? 0u : std::string::npos);
    // The map key is written back in that same lower-case hyphenated form.
    EXPECT_NE(written.find(std::string("\"") + kA + "\":"), std::string::npos);
  }
}

TEST(ParseConfig, ReadsEveryUnitTextAndOnlyThatCase) {
  for (const auto& u : kUnits) {
    // Each unit's config_text must parse to that unit.
    auto parsed = parse_config(doc(entry(kA, virt(R"("current_uom":")" + std::string(u.config_text) + "\""))));
    ASSERT_TRUE(parsed.ok()) << u.config_text;
    EXPECT_EQ(only_virtual(*parsed).current_uom, u.unit);
    for (const auto& other : {u.api_text, u.wire_text}) {
      // An api_text or wire_text spelled like config_text is skipped, since it would parse; every
      // other spelling must be refused.
      if (other == u.config_text) continue;
      auto bad = parse_config(doc(entry(kA, virt(R"("current_uom":")" + std::string(other) + "\""))));
      EXPECT_FALSE(bad.ok()) << other;
    }
  }
}

struct Rejected {
  const char* what;
  std::string input;
  // Only this prefix is compared, so the tests do not depend on the position text or on anything
  // else after it.
  std::string message;  // the message up to " at line"
};

TEST(ParseConfig, RejectsEachViolationWithItsMessage) {
  const std::string port = R"("port_path":"p")";
  // Cases cover, in turn, JSON syntax, the root object, missing and repeated fields, driver
  // objects, baud rates, units, weights, other scalar types, UUIDs and string encoding.
  const Rejected cases[] = {
      {"empty input", "", "EOF while parsing a value"},
      {"only whitespace", " \n ", "EOF while parsing a value"},
      {"an unfinished object", R"({"id":)", "EOF while parsing a value"},
      {"a byte-order mark", "\xEF\xBB\xBF" + doc(""), "unexpected byte-order mark"},
      {"text after the value", doc("") + " x", "trailing characters"},
      {"a second value", doc("") + doc(""), "trailing characters"},
      {"a comment", "/**/" + doc(""), "syntax error"},
      {"a trailing comma", doc(entry(kA, virt("")) + ","), "syntax error"},
      {"an array for the root", "[]", "invalid type: sequence, expected struct Config with 3 elements"},
      {"a string for the root", R"("x")", R"(invalid type: string "x", expected struct Config with 3 elements)"},
      {"no id", R"({"name":"n","scales":{"scales":{}}})", "missing field `id`"},
      {"no name", R"({"id":")" + std::string(kId) + R"(","scales":{"scales":{}}})", "missing field `name`"},
      {"no scales", R"({"id":")" + std::string(kId) + R"(","name":"n"})", "missing field `scales`"},
      {"no inner scales", R"({"id":")" + std::string(kId) + R"(","name":"n","scales":{}})", "missing field `scales`"},
      {"scales not an object", R"({"id":")" + std::string(kId) + R"(","name":"n","scales":[]})",
       "invalid type: sequence, expected struct ScalesConfig with 1 element"},
      {"the map not an object", R"({"id":")" + std::string(kId) + R"(","name":"n","scales":{"scales":1}})",
       "invalid type: integer `1`, expected a map"},
      {"a repeated field", doc("", R"("name":"again",)"), "duplicate field `name`"},
      {"a repeated field of an entry", doc(entry(kA, virt(""), R"(,"name":"x")")), "duplicate field `name`"},
      {"a repeated field of settings", doc(entry(kA, gg(port + R"(,"port_path":"q")"))),
       "duplicate field `port_path`"},
      {"an entry as an array", doc(std::string("\"") + kA + "\":[]"),
       "invalid type: sequence, expected struct Scales with 4 elements"},
      {"an entry without driver", doc(std::string("\"") + kA + R"(":{"id":")" + kA + R"(","name":"S"})"),
       "missing field `driver`"},
      {"an entry without name", doc(std::string("\"") + kA + R"(":{"id":")" + kA + R"(","driver":{"VirtualScales":{}}})"),
       "missing field `name`"},
      {"G&G settings without port", doc(entry(kA, gg(R"("baud_rate":9600)"))), "missing field `port_path`"},
      {"a bare kind name", doc(entry(kA, R"("GG")")), R"(invalid type: string "GG", expected enum DriverConfig)"},
      {"a driver without kind", doc(entry(kA, "{}")), "expected variant identifier, found an empty map"},
      {"a driver with two kinds", doc(entry(kA, R"({"GG":{"port_path":"p"},"VirtualScales":{}})")),
       R"(expected a single variant identifier, found a second key "VirtualScales")"},
      {"an unknown kind", doc(entry(kA, R"({"Foo":{}})")), "unknown variant `Foo`, expected `GG` or `VirtualScales`"},
      {"a kind in the wrong case", doc(entry(kA, R"({"gg":{}})")), "unknown variant `gg`, expected `GG` or `VirtualScales`"},
      {"settings as a string", doc(entry(kA, R"({"GG":"p"})")), R"(invalid type: string "p", expected struct GG with 2 elements)"},
      {"virtual settings as null", doc(entry(kA, R"({"VirtualScales":null})")),
       "invalid type: null, expected struct VirtualScales with 2 elements"},
      {"a baud rate with a fraction", doc(entry(kA, gg(port + R"(,"baud_rate":9600.0)"))),
       "invalid type: floating point `9600.0`, expected u32"},
      {"a baud rate with an exponent", doc(entry(kA, gg(port + R"(,"baud_rate":96e2)"))),
       "invalid type: floating point `96e2`, expected u32"},
      {"a negative baud rate", doc(entry(kA, gg(port + R"(,"baud_rate":-1)"))), "invalid value: integer `-1`, expected u32"},
      {"a negative zero baud rate", doc(entry(kA, gg(port + R"(,"baud_rate":-0)"))),
       "invalid value: integer `-0`, expected u32"},
      {"a baud rate beyond 32 bits", doc(entry(kA, gg(port + R"(,"baud_rate":4294967296)"))),
       "invalid value: integer `4294967296`, expected u32"},
      {"a baud rate beyond 64 bits", doc(entry(kA, gg(port + R"(,"baud_rate":18446744073709551616)"))),
       "invalid value: integer `18446744073709551616`, expected u32"},
      {"a baud rate as text", doc(entry(kA, gg(port + R"(,"baud_rate":"9600")"))),
       R"(invalid type: string "9600", expected u32)"},
      {"a lower-case unit", doc(entry(kA, virt(R"("current_uom":"kg")"))),
       "unknown variant `kg`, expected one of `Kg`, `G`, `Ct`, `Lb`, `Mg`, `Oz`, `Ozt`, `Dwt`, `Gn`"},
      {"an upper-case unit", doc(entry(kA, virt(R"("current_uom":"KG")"))), "unknown variant `KG`"},
      {"a unit as a number", doc(entry(kA, virt(R"("current_uom":0)"))),
       "invalid type: integer `0`, expected enum UnitOfMass"},
      {"a weight as text", doc(entry(kA, virt(R"("current_weight":"5")"))), R"(invalid type: string "5", expected f64)"},
      {"a weight too large for a float", doc(entry(kA, virt(R"("current_weight":1e400)"))), "number out of range"},
      {"a flag as text", doc(entry(kA, virt(""), R"(,"use_absolute_value":"true")")),
       R"(invalid type: string "true", expected a boolean)"},
      {"a name as a number", R"({"id":")" + std::string(kId) + R"(","name":5,"scales":{"scales":{}}})",
       "invalid type: integer `5`, expected a string"},
      {"a port as null", doc(entry(kA, gg(R"("port_path":null)"))), "invalid type: null, expected a string"},
      {"an id that is no UUID", R"({"id":"xyz","name":"n","scales":{"scales":{}}})",
       R"(invalid value: string "xyz", expected a UUID string)"},
      {"an id with one brace", R"({"id":"{)" + std::string(kId) + R"(","name":"n","scales":{"scales":{}}})",
       R"(invalid value: string "{6f1c3a52-93b4-4d6e-8a2f-0b7c9d1e2f30", expected a UUID string)"},
      {"an id with hyphens misplaced",
       R"({"id":"6f1c3a5-293b4-4d6e-8a2f-0b7c9d1e2f30","name":"n","scales":{"scales":{}}})",
       R"(invalid value: string "6f1c3a5-293b4-4d6e-8a2f-0b7c9d1e2f30", expected a UUID string)"},
      {"an id as a number", R"({"id":1,"name":"n","scales":{"scales":{}}})",
       "invalid type: integer `1`, expected a UUID string"},
      {"a map key that is no UUID", doc(R"("COM3":{})"), R"(invalid value: string "COM3", expected a UUID string)"},
      {"a raw control character in a text",
       R"({"id":")" + std::string(kId) + "\",\"name\":\"a\x01\",\"scales\":{\"scales\":{}}}",
       "control character (\\u0000-\\u001F) found while parsing a string"},
      {"invalid UTF-8 in a text", R"({"id":")" + std::string(kId) + "\",\"name\":\"a\xff\",\"scales\":{\"scales\":{}}}",
       "invalid UTF-8"},
      {"invalid UTF-8 in a key", "{\"\xc3\":1}", "invalid UTF-8"},
      {"a lone surrogate", R"({"id":")" + std::string(kId) + R"(","name":"\ud800","scales":{"scales":{}}})",
       "syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = parse_config(c.input);
    // ASSERT stops the loop at the first input that wrongly parses, since error() would be
    // meaningless then.
    ASSERT_FALSE(parsed.ok());
    const std::string& m = parsed.error().message;
    // substr with a count past the end takes the whole string, so a message shorter than the
    // expected prefix simply fails to match.
    EXPECT_EQ(m.substr(0, c.message.size()), c.message) << m;
  }
}

TEST(ParseConfig, ReportsTheLineAndColumnWhereReadingStopped) {
  struct Case {
    std::string input;
    std::string text;
  };
  // In these cases the column is that of the last character read: the closing brace of "{}" gives
  // column 2, a document cut to 45 bytes gives 45, and empty input gives 0.
  const Case cases[] = {
      {"{}", "missing field `id` at line 1 column 2"},
      {"{\n  \"id\": 5\n}", "invalid type: integer `5`, expected a UUID string at line 2 column 9"},
      {std::string("{\n  \"id\": \"") + kId + "\",\n  \"id\": \"" + kId + "\"}",
       "duplicate field `id` at line 3 column 6"},
      {"{\"id\":\"xyz\"}", R"(invalid value: string "xyz", expected a UUID string at line 1 column 11)"},
      {"\xEF\xBB\xBF{}", "unexpected byte-order mark at line 1 column 1"},
      {doc("") + "\n\n  x", "trailing characters at line 3 column 3"},
      {doc("").substr(0, 45), "EOF while parsing a value at line 1 column 45"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_config(c.input);
    ASSERT_FALSE(parsed.ok()) << c.input;
    // Unlike the rejection test, this compares the whole text from to_string, position included.
    EXPECT_EQ(parsed.error().to_string(), c.text);
  }
}

}  // namespace
}  // namespace tovrin
