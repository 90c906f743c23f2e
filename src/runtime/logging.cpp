/*
 * Installs a colored stderr logger as the default at error level; SPDLOG_LEVEL is loaded last, so
 * the variable overrides that level.
 */
#include "runtime/logging.hpp"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace tovrin {

void init_logging() {
  auto logger = spdlog::stderr_color_mt("tovrin");
  spdlog::set_default_logger(logger);
  spdlog::set_level(spdlog::level::err);
  spdlog::cfg::load_env_levels();
}

}  // namespace tovrin
