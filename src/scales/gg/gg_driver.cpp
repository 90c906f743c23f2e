#include "scales/gg/gg_driver.hpp"

#include "scales/gg/serial_port.hpp"

#include <utility>
#include <variant>

namespace tovrin::gg {
namespace {

// The only request command the driver sends: ESC p.
constexpr std::uint8_t kReadCommand = 0;

}  // namespace

GgDriver::GgDriver(std::string port_path, std::uint32_t baud_rate, GgTimings timings)
    : port_path_(std::move(port_path)), baud_rate_(baud_rate), timings_(timings) {}

asio::awaitable<Result<Unit, Report<AttemptError>>> GgDriver::request() {
  auto sent = co_await connection_->send(kReadCommand);
  if (!sent) {
    connection_.reset();
    co_return fail(wrap(AttemptError::SendFailed, sent.error()));
  }
  co_return Unit{};
}

asio::awaitable<Result<ScalesReading, Report<AttemptError>>> GgDriver::attempt() {
  if (!connection_) {
    auto port = open_serial_port(executor(), port_path_, baud_rate_);
    if (!port) co_return fail(wrap(AttemptError::OpenFailed, port.error()));
    connection_.emplace(std::move(port).value());
  }
  if (auto sent = co_await request(); !sent) co_return fail(std::move(sent).error());
  for (;;) {
    // Items are not matched to requests: the first one decoded is taken.
    auto next = co_await until(connection_->next_item(), Clock::now() + timings_.reply_timeout);
    if (!next) {
      connection_.reset();
      co_return fail(Report(AttemptError::NoReply));
    }
    if (!next->ok()) {
      connection_.reset();
      co_return fail(wrap(AttemptError::StreamFailed, next->error()));
    }
    const std::optional<GgItem>& item = next->value();
    if (!item) {
      connection_.reset();
      co_return fail(Report(AttemptError::StreamEnded));
    }
    if (const auto* reading = std::get_if<ScalesReading>(&*item)) co_return *reading;
    // A frame without a unit: ask again, with a fresh deadline.
    if (auto sent = co_await request(); !sent) co_return fail(std::move(sent).error());
  }
}

}  // namespace tovrin::gg
