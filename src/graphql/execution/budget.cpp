#include "graphql/execution/budget.hpp"

namespace tovrin::graphql {

namespace {

// The bytes of `value` in the answer, near enough: a string with its quotes, a number
// or a literal at most as long as its longest text.
std::size_t answer_size(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::string: return value.get_string().size() + 2;
    case boost::json::kind::null: return 4;
    case boost::json::kind::bool_: return 5;
    default: return 24;
  }
}

}  // namespace

Budget::Charge Budget::charge_field(std::string_view response_name) {
  if (spent_) return Charge::Spent;
  ++fields_;
  bytes_ += response_name.size() + 4;  // the quoted name, its colon and a comma
  if (fields_ > limits_.max_fields || bytes_ > limits_.max_answer_bytes) {
    spent_ = true;
    return Charge::Spent;
  }
  return limits_.yield_every != 0 && fields_ % limits_.yield_every == 0 ? Charge::Yield : Charge::Ok;
}

void Budget::charge_value(const boost::json::value& value) {
  bytes_ += answer_size(value);
  if (bytes_ > limits_.max_answer_bytes) spent_ = true;
}

std::string Budget::error() const {
  if (fields_ > limits_.max_fields) {
    return "Operation exceeds its budget of " + std::to_string(limits_.max_fields) + " resolved fields";
  }
  return "Operation exceeds its budget of " + std::to_string(limits_.max_answer_bytes) + " answer bytes";
}

}  // namespace tovrin::graphql
