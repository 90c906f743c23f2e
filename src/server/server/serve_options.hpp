// Settings of the serving side of a run; the defaults are the fixed values of the
// API server, tests scale them down.
#pragma once

#include "server/server/constants.hpp"
#include "server/server/limits.hpp"
#include "server/server/line_printer.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstddef>
#include <functional>

namespace tovrin::server {

struct ServeOptions {
  std::chrono::steady_clock::duration keep_alive_interval = kKeepAliveInterval;
  std::chrono::steady_clock::duration accept_error_pause = kAcceptErrorPause;
  std::size_t body_limit = kRequestBodyLimit;
  std::chrono::steady_clock::duration head_timeout = kRequestHeadTimeout;
  std::chrono::steady_clock::duration body_timeout = kRequestBodyTimeout;
  std::chrono::steady_clock::duration idle_timeout = kIdleTimeout;
  std::chrono::steady_clock::duration write_timeout = kResponseWriteTimeout;
  std::size_t http2_buffered_body_limit = kHttp2BufferedBodyLimit;
  LinePrinter print = print_to_stdout;
  // Where each accepted connection runs, given the listener's executor; empty: on the
  // listener's own.
  std::function<boost::asio::any_io_executor(const boost::asio::any_io_executor&)> connection_executor;
};

}  // namespace tovrin::server
