// The page's named commands: the bridge hands every command of the page that the
// shell does not answer itself to `handle_command`.
#pragma once

#include "report/result.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::ui {

// The local IPv4 address lookup that `local_ip` answers with.
using LocalIpLookup = std::function<std::optional<std::string>()>;

// The reply as JSON text, or the rejection's message: "command NAME not found" for a
// name other than `local_ip`. `local_ip` takes no arguments and replies with the
// address as a JSON string, or JSON null when there is none.
Result<std::string, std::string> handle_command(std::string_view name, const LocalIpLookup& local_ip);
Result<std::string, std::string> handle_command(std::string_view name);

}  // namespace tovrin::ui
