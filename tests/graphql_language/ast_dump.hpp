// A compact, one-line rendering of a syntax tree for test expectations:
//   query Q($a: [Int!] = [1]) @d { alias:f(x: $a) { ...F ... on T @skip(if: true) { g } } }
// every node followed by its location as @line:column where the test asks for it.
#pragma once

#include "graphql/language/ast.hpp"
#include "graphql/language/printer.hpp"

#include <string>

namespace tovrin::graphql::test {

inline std::string loc(SourceLocation l) { return "@" + std::to_string(l.line) + ":" + std::to_string(l.column); }

// Appends to out_ as it walks the tree, and document() never clears out_. Each instance therefore
// renders one document, which is why dump makes a fresh one per call.
class AstDump {
 public:
  explicit AstDump(bool locations) : locations_(locations) {}

  std::string document(const ast::Document& doc) {
    for (const ast::Definition& def : doc.definitions) {
      // Definitions are separated by single spaces. The first gets none because out_ is still
      // empty.
      if (!out_.empty()) out_ += ' ';
      std::visit([this](const auto& d) { definition(d); }, def);
    }
    return out_;
  }

 private:
  // A location is written right after the token it belongs to, with no space, as in "query@1:1".
  void at(SourceLocation l) {
    if (locations_) out_ += loc(l);
  }

  void definition(const ast::OperationDefinition& op) {
    if (!op.description.empty()) out_ += "desc(" + std::string(op.description) + ") ";
    out_ += ast::to_string(op.operation);
    at(op.location);
    if (!op.name.empty()) out_ += " " + std::string(op.name);
    if (!op.variable_definitions.empty()) {
      out_ += '(';
      bool first = true;
      for (const ast::VariableDefinition& v : op.variable_definitions) {
        if (!first) out_ += ", ";
        first = false;
        out_ += "$" + std::string(v.name);
        at(v.location);
        out_ += ": " + print_type(v.type);
        // The default value and the type come from the printer, and the variable's own directives
        // follow the default.
        if (v.default_value) out_ += " = " + print_value(*v.default_value);
        directives(v.directives);
      }
      out_ += ')';
    }
    directives(op.directives);
    selection_set(op.selection_set);
  }

  void definition(const ast::FragmentDefinition& f) {
    out_ += "fragment";
    at(f.location);
    out_ += " " + std::string(f.name) + " on " + std::string(f.type_condition);
    directives(f.directives);
    selection_set(f.selection_set);
  }

  // Renders only the keyword and the name of a type system definition, such as "extend-type Foo".
  // Their fields and members are not shown.
  void definition(const ast::TypeSystemDefinition& t) {
    out_ += t.extension ? "extend-" : "";
    out_ += t.kind == ast::TypeSystemDefinition::Kind::Schema ? "schema"
            : t.kind == ast::TypeSystemDefinition::Kind::Type ? "type"
                                                               : "directive";
    at(t.location);
    if (!t.name.empty()) out_ += " " + std::string(t.name);
  }

  void directives(const std::vector<ast::Directive>& ds) {
    for (const ast::Directive& d : ds) {
      out_ += " @" + std::string(d.name);
      at(d.location);
      arguments(d.arguments);
    }
  }

  void arguments(const std::vector<ast::Argument>& args) {
    if (args.empty()) return;
    out_ += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) out_ += ", ";
      out_ += std::string(args[i].name) + ": " + print_value(args[i].value);
      // The location written for an argument is that of its value, not of its name.
      at(args[i].value.location);
    }
    out_ += ')';
  }

  void selection_set(const ast::SelectionSet& set) {
    // An empty set prints nothing, so a leaf field renders as its name alone.
    if (set.empty()) return;
    out_ += " {";
    for (const ast::Selection& s : set) {
      out_ += ' ';
      if (const ast::Field* f = s.field()) {
        // An alias is joined with a colon and no space, as in "alias:f".
        if (!f->alias.empty()) out_ += std::string(f->alias) + ":";
        out_ += f->name;
        at(f->location);
        arguments(f->arguments);
        directives(f->directives);
        selection_set(f->selection_set);
      } else if (const ast::FragmentSpread* sp = s.fragment_spread()) {
        out_ += "..." + std::string(sp->name);
        at(sp->location);
        directives(sp->directives);
      } else if (const ast::InlineFragment* in = s.inline_fragment()) {
        out_ += "...";
        at(in->location);
        // An inline fragment without a type condition renders as a bare "..." followed by its
        // directives and selections.
        if (!in->type_condition.empty()) out_ += " on " + std::string(in->type_condition);
        directives(in->directives);
        selection_set(in->selection_set);
      }
    }
    out_ += " }";
  }

  bool locations_;
  std::string out_;
};

inline std::string dump(const ast::Document& doc, bool locations = false) { return AstDump(locations).document(doc); }

}  // namespace tovrin::graphql::test
