// The reply of an exchange as the caller's own result. An ask gives
// Result<Reply, AskReport>, and a Reply that can fail is itself a Result: whichever
// step failed, the caller's kind is wrapped around it.
//
//   auto created = unwrap(E::UnableToUpdateConfig, co_await config_.ask(std::move(insert)));
//   if (!created) co_return fail(std::move(created).error());
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"

#include <utility>

namespace tovrin {

// The delivery failed, or the handler did: either way `kind` around the cause.
template <class Kind, class T, class Inner, class Outer>
Result<T, Report<Kind>> unwrap(Kind kind, Result<Result<T, Inner>, Outer> result) {
  if (!result) return fail(Report<Kind>(kind, result.error()));
  if (!result.value()) return fail(Report<Kind>(kind, result.value().error()));
  return std::move(result).value().value();
}

// A reply that cannot fail: only the delivery can.
template <class Kind, class T, class Outer>
Result<T, Report<Kind>> unwrap(Kind kind, Result<T, Outer> result) {
  if (!result) return fail(Report<Kind>(kind, result.error()));
  return std::move(result).value();
}

}  // namespace tovrin
