// DeviceDriverAddress: the address of the device-driver actor that a driver actor
// asks for readings. Any actor that answers ReadDevice will do (the G&G driver, or a
// stand-in); copies share one actor address, and dropping the last copy drops
// that address.
#pragma once

#include "actor/address.hpp"
#include "report/result.hpp"
#include "scales/driver/read_device.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <utility>

namespace tovrin::driver {

namespace asio = boost::asio;

using DeviceReply = ReadDevice::Reply;

class DeviceDriverAddress {
 public:
  DeviceDriverAddress() = default;

  template <class A>
  explicit DeviceDriverAddress(actor::Address<A> address)
      : target_(std::make_shared<const Model<A>>(std::move(address))) {}

  // Asks for one reading (waiting for room in the mailbox when it is full).
  asio::awaitable<Result<DeviceReply, actor::AskReport>> read() const {
    const auto target = target_;  // keeps the actor address alive while the ask waits
    if (!target) co_return fail(actor::AskReport(actor::AskError::MailboxClosed));
    co_return co_await target->read();
  }

  // True when there is no device driver, or its actor has ended.
  bool is_closed() const { return !target_ || target_->is_closed(); }

  explicit operator bool() const { return target_ != nullptr; }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual asio::awaitable<Result<DeviceReply, actor::AskReport>> read() const = 0;
    virtual bool is_closed() const = 0;
  };

  template <class A>
  struct Model final : Concept {
    explicit Model(actor::Address<A> a) : address(std::move(a)) {}
    asio::awaitable<Result<DeviceReply, actor::AskReport>> read() const override { return address.ask(ReadDevice{}); }
    bool is_closed() const override { return address.is_closed(); }
    actor::Address<A> address;
  };

  std::shared_ptr<const Concept> target_;
};

}  // namespace tovrin::driver
