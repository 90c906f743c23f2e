// Error kinds shared by several scales manager messages.
#pragma once

#include <string_view>

namespace tovrin {

// The failure of a manager that cannot queue a message to itself (it is ending).
enum class SelfQueueError { MailboxClosed };

constexpr std::string_view message(SelfQueueError) { return "Scales manager is stopping"; }
constexpr std::string_view debug_name(SelfQueueError) { return "SelfQueueError"; }

}  // namespace tovrin
