// What one operation may cost: the tokens of its document, the fields it resolves and
// the bytes of its answer. The operations of one batch share a budget. A field past
// the budget is not resolved: the first such field fails with the budget's message,
// and the objects and lists around it end there (null, passed up as for any failed
// field). Every `yield_every` fields the
// execution gives its thread back, so that other connections are served meanwhile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

namespace tovrin::graphql {

struct OperationLimits {
  std::size_t max_tokens = 50'000;
  std::size_t max_fields = 200'000;
  std::size_t max_answer_bytes = 16 * 1024 * 1024;
  std::size_t yield_every = 2'000;
};

class Budget {
 public:
  explicit Budget(const OperationLimits& limits = {}) : limits_(limits) {}

  enum class Charge {
    Ok,
    Yield,  // within the budget; give the thread back before resolving
    Spent,  // past the budget: do not resolve
  };

  // One field with its response name.
  Charge charge_field(std::string_view response_name);
  // A value written into the answer.
  void charge_value(const boost::json::value& value);

  bool spent() const { return spent_; }
  // What was spent past the budget, as an error message.
  std::string error() const;

 private:
  OperationLimits limits_;
  std::size_t fields_ = 0;
  std::size_t bytes_ = 0;
  bool spent_ = false;
};

}  // namespace tovrin::graphql
