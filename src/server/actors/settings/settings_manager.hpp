// SettingsManager: reads and changes the instance-wide settings (the instance name).
// It keeps no copy: every request goes on to ConfigManager, which owns the model and
// writes the file.
#pragma once

#include "actor/address.hpp"
#include "server/actors/config/config_manager.hpp"
#include "server/actors/settings/name.hpp"

#include <boost/asio/awaitable.hpp>

namespace tovrin::server::settings {

namespace asio = boost::asio;

class SettingsManager {
 public:
  explicit SettingsManager(actor::Address<config::ConfigManager> config_manager)
      : config_manager_(std::move(config_manager)) {}

  asio::awaitable<GetName::Reply> handle(GetName msg);
  asio::awaitable<UpdateName::Reply> handle(UpdateName msg);

 private:
  actor::Address<config::ConfigManager> config_manager_;
};

}  // namespace tovrin::server::settings
