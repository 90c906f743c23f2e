// Validation time of large documents, at three sizes each, so that the growth with the
// size of the document shows: a field with many distinct argument names, an operation
// with many unused variables, and many aliases over a fragment of many aliases. The
// documents are parsed once; each iteration validates one of them.
#include "graphql/language/parser.hpp"
#include "graphql/schema/builder.hpp"
#include "graphql/validation/validate.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace tovrin;
using namespace tovrin::graphql;

std::shared_ptr<const Schema> make_schema() {
  SchemaBuilder b;
  b.object<void>("Query").field("items", "[Item!]!", [](const Arguments&) { return std::vector<int>{}; });
  auto& item = b.object<int>("Item");
  item.field("id", "ID!", [](const int& i) { return std::to_string(i); });
  item.field("count", "Int!", [](const int& i) { return i; });
  b.query("Query");
  return std::move(b).build().value();
}

// { items(a0: 1, a1: 1, ...) { id } }
std::string many_arguments(std::size_t n) {
  std::string q = "{ items(";
  for (std::size_t i = 0; i < n; ++i) q += "a" + std::to_string(i) + ": 1 ";
  return q + ") { id } }";
}

// query Q($v0: Int, $v1: Int, ...) { items { id } }
std::string many_unused_variables(std::size_t n) {
  std::string q = "query Q(";
  for (std::size_t i = 0; i < n; ++i) q += "$v" + std::to_string(i) + ": Int ";
  return q + ") { items { id } }";
}

// { a0: items { ...F } a1: items { ...F } ... } fragment F on Item { b0: id b1: id ... }
std::string aliases_over_fragment(std::size_t n) {
  std::string q = "{ ";
  for (std::size_t i = 0; i < n; ++i) q += "a" + std::to_string(i) + ": items { ...F } ";
  q += "} fragment F on Item { ";
  for (std::size_t i = 0; i < n; ++i) q += "b" + std::to_string(i) + ": id ";
  return q + "}";
}

void run(benchmark::State& state, std::string (*make)(std::size_t)) {
  static const auto schema = make_schema();
  const std::string text = make(static_cast<std::size_t>(state.range(0)));
  ParseOptions options;
  auto parsed = parse(text, options);
  if (!parsed) {
    state.SkipWithError(parsed.error().message.c_str());
    return;
  }
  const ast::Document document = std::move(parsed).value();
  for (auto _ : state) {
    auto errors = validate(*schema, document);
    benchmark::DoNotOptimize(errors);
  }
  state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}

void BM_ValidateManyArguments(benchmark::State& state) { run(state, many_arguments); }
void BM_ValidateManyUnusedVariables(benchmark::State& state) { run(state, many_unused_variables); }
void BM_ValidateAliasesOverFragment(benchmark::State& state) { run(state, aliases_over_fragment); }

BENCHMARK(BM_ValidateManyArguments)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateManyUnusedVariables)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateAliasesOverFragment)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
