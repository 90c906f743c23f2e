// A parked completion handler of one asynchronous wait, completed from any thread.
#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/system/error_code.hpp>

#include <optional>
#include <utility>

namespace tovrin::actor {
namespace asio = boost::asio;
}

namespace tovrin::actor::detail {

using WaitHandler = asio::any_completion_handler<void(boost::system::error_code)>;

// Completes `h` on its own executor, never inline, so no lock is held while the
// awaiting coroutine resumes.
inline void complete(WaitHandler h, boost::system::error_code ec = {}) {
  auto ex = asio::prefer(asio::get_associated_executor(h), asio::execution::blocking.never);
  ex.execute([h = std::move(h), ec]() mutable { std::move(h)(ec); });
}

inline void complete(std::optional<WaitHandler>& slot, boost::system::error_code ec = {}) {
  if (!slot) return;
  WaitHandler h = std::move(*slot);
  slot.reset();
  complete(std::move(h), ec);
}

}  // namespace tovrin::actor::detail
