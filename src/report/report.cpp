/*
 * Renders a frame chain for logs; a top frame with causes B then C prints its own message, then
 * "Caused by:" and the indented lines "0: B" and "1: C".
 */
#include "report/report.hpp"

namespace tovrin {

std::string render_chain(const ReportFrame& top) {
  std::string out = top.message;
  if (!top.cause) return out;
  out += "\n\nCaused by:";
  int index = 0;
  for (const ReportFrame* frame = top.cause.get(); frame != nullptr; frame = frame->cause.get()) {
    out += "\n    ";
    out += std::to_string(index++);
    out += ": ";
    out += frame->message;
  }
  return out;
}

}  // namespace tovrin
