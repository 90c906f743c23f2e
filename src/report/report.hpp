// The error report: an error of an operation-specific kind with a fixed message per
// variant, wrapped in the caller's own kind at every step, so that a report carries
// the chain of contexts. The display of a report is the outermost message only;
// `chain()` prints every context for logs.
//
// A kind is an enum (or a one-value tag type) with two functions found by ADL:
//   std::string_view message(Kind)     the display text of the variant
//   std::string_view debug_name(Kind)  the variant's name; a tag type gives its type name
// Kinds are declared with the macros of report/error_kind.hpp, which write both.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tovrin {

// One context of a chain, with the kind's type erased.
struct ReportFrame {
  std::string message;
  std::string debug;
  std::shared_ptr<const ReportFrame> cause;
};

using Cause = std::shared_ptr<const ReportFrame>;

// Renders a chain for logs: the outermost message, then every cause in order.
std::string render_chain(const ReportFrame& top);

template <class Kind>
class Report {
 public:
  Report(Kind kind) : kind_(kind), message_(message(kind)) {}  // NOLINT: kinds convert to reports
  Report(Kind kind, Cause cause) : kind_(kind), message_(message(kind)), cause_(std::move(cause)) {}
  // For kinds whose display text carries detail that is only known at run time.
  Report(Kind kind, std::string text, Cause cause = {})
      : kind_(kind), message_(std::move(text)), cause_(std::move(cause)) {}

  template <class Inner>
  Report(Kind kind, const Report<Inner>& inner) : Report(kind, inner.as_cause()) {}

  Kind kind() const { return kind_; }
  const std::string& message_text() const { return message_; }
  // The display text: the outermost message.
  const std::string& to_string() const { return message_; }
  std::string_view debug() const { return debug_name(kind_); }
  const Cause& cause() const { return cause_; }

  // This report as the cause of an outer one.
  Cause as_cause() const {
    return std::make_shared<const ReportFrame>(
        ReportFrame{message_, std::string(debug_name(kind_)), cause_});
  }

  std::string chain() const { return render_chain(*as_cause()); }

 private:
  Kind kind_;
  std::string message_;
  Cause cause_;
};

template <class Kind>
Report<Kind> wrap(Kind kind, Cause cause) {
  return Report<Kind>(kind, std::move(cause));
}

template <class Kind, class Inner>
Report<Kind> wrap(Kind kind, const Report<Inner>& inner) {
  return Report<Kind>(kind, inner.as_cause());
}

}  // namespace tovrin
