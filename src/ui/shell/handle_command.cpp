/*
 * Answers the page's named commands with JSON text; the lookup is passed in, and the one-argument
 * overload uses platform::local_ipv4.
 */
#include "ui/shell/handle_command.hpp"

#include "platform/local_ipv4.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

namespace tovrin::ui {

Result<std::string, std::string> handle_command(std::string_view name, const LocalIpLookup& local_ip) {
  if (name == "local_ip") {
    // An empty result serializes as JSON null, otherwise as a quoted string.
    const auto address = local_ip();
    return boost::json::serialize(address ? boost::json::value(boost::json::string(*address))
                                          : boost::json::value(nullptr));
  }
  return fail("command " + std::string(name) + " not found");
}

Result<std::string, std::string> handle_command(std::string_view name) {
  return handle_command(name, platform::local_ipv4);
}

}  // namespace tovrin::ui
