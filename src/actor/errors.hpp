// Failures of the actor runtime itself, kept apart so callers can tell them apart.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"

#include <string_view>

namespace tovrin::actor {

// MailboxClosed: the actor has ended or is ending, the request was never delivered.
// ReplyDropped: the request was delivered but dropped without an answer.
#define TOVRIN_ASK_ERROR(X)                                    \
  X(MailboxClosed, "Actor mailbox is closed")                  \
  X(ReplyDropped, "Actor dropped the request without a reply")
TOVRIN_ERROR_KIND(AskError, TOVRIN_ASK_ERROR)

// The one failure of a one-shot receive: the sender went away without a value.
#define TOVRIN_RECV_ERROR(X) X(Closed, "One-shot channel closed without a value")
TOVRIN_ERROR_KIND(RecvError, TOVRIN_RECV_ERROR)

}  // namespace tovrin::actor
