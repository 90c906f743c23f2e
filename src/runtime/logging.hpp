// The console logger: lines to standard error, level filter from SPDLOG_LEVEL
// (errors only when it is unset).
#pragma once

namespace tovrin {

void init_logging();

}  // namespace tovrin
