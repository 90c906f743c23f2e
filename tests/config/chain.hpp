// The messages of a report's chain, outermost first, for comparing whole chains.
#pragma once

#include "report/report.hpp"

#include <string>
#include <vector>

namespace tovrin::test {

template <class Kind>
std::vector<std::string> messages(const Report<Kind>& report) {
  std::vector<std::string> out{report.to_string()};
  for (const ReportFrame* f = report.cause().get(); f != nullptr; f = f->cause.get()) out.push_back(f->message);
  return out;
}

// The chain without its innermost entry (a system error or a reader error, whose
// wording is the system's own).
template <class Kind>
std::vector<std::string> contexts(const Report<Kind>& report) {
  auto all = messages(report);
  all.pop_back();
  return all;
}

}  // namespace tovrin::test
