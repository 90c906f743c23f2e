// Feeds arbitrary bytes to the parser and the value printer; every input must give a
// document or a syntax error with a location, never a crash.
#include "graphql/language/parser.hpp"
#include "graphql/language/printer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace tovrin::graphql;

// Walks a selection set depth first and adds the printed length of each field argument's value to
// `total`. It descends into fields and inline fragments and passes over any other selection kind.
void print_values(const ast::SelectionSet& set, std::size_t& total) {
  for (const ast::Selection& selection : set) {
    if (const ast::Field* field = selection.field()) {
      for (const ast::Argument& argument : field->arguments) total += print_value(argument.value).size();
      print_values(field->selection_set, total);
    } else if (const ast::InlineFragment* fragment = selection.inline_fragment()) {
      print_values(fragment->selection_set, total);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  auto document = parse(source);
  if (!document.ok()) {
    // A failed parse must carry exactly one location and a non-empty message, or the run aborts.
    if (document.error().locations.size() != 1 || document.error().message.empty()) std::abort();
    return 0;
  }
  std::size_t total = 0;
  // Only operation and fragment definitions are visited. For an operation, each variable's type
  // and any default value are printed before its selections.
  for (const ast::Definition& def : document->definitions) {
    if (const auto* op = std::get_if<ast::OperationDefinition>(&def)) {
      for (const ast::VariableDefinition& v : op->variable_definitions) {
        total += print_type(v.type).size();
        if (v.default_value) total += print_value(*v.default_value).size();
      }
      print_values(op->selection_set, total);
    } else if (const auto* fragment = std::get_if<ast::FragmentDefinition>(&def)) {
      print_values(fragment->selection_set, total);
    }
  }
  // Returns 1 only when the summed printed lengths equal the largest size_t value, and 0
  // otherwise.
  return total == static_cast<std::size_t>(-1) ? 1 : 0;
}
