// Failures of the actor runtime itself, kept apart so callers can tell them apart.
#pragma once

#include "report/report.hpp"

#include <string_view>

namespace tovrin::actor {

enum class AskError {
  MailboxClosed,  // the actor has ended or is ending: the request was never delivered
  ReplyDropped,   // the request was delivered but dropped without an answer
};

constexpr std::string_view message(AskError e) {
  switch (e) {
    case AskError::MailboxClosed: return "Actor mailbox is closed";
    case AskError::ReplyDropped: return "Actor dropped the request without a reply";
  }
  return "";
}

constexpr std::string_view debug_name(AskError e) {
  switch (e) {
    case AskError::MailboxClosed: return "MailboxClosed";
    case AskError::ReplyDropped: return "ReplyDropped";
  }
  return "";
}

// The one failure of a one-shot receive: the sender went away without a value.
enum class RecvError { Closed };

constexpr std::string_view message(RecvError) { return "One-shot channel closed without a value"; }
constexpr std::string_view debug_name(RecvError) { return "RecvError"; }

}  // namespace tovrin::actor
