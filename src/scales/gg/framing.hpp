// The framing layer: joins an open byte stream (a serial port, or any Asio stream
// with async_read_some / async_write_some) with the G&G codec and its read and write
// buffers, which live as long as the connection.
//
// `send` encodes one request and flushes the write buffer. `next_item` decodes from
// the buffered bytes, reading whenever the decoder needs more; bytes left over after
// an item stay buffered for the next call. After a decoder error the item sequence
// ends; at the end of the stream it ends too, with an error when bytes that form no
// complete item are left over.
//
// Both operations may be cancelled where they wait (a deadline, an asker that gave
// up): the bytes already read stay buffered and the unsent request bytes stay in
// the write buffer, so the connection is exactly as the cancellation found it.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/gg/gg_codec.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tovrin::gg {

namespace asio = boost::asio;

#define TOVRIN_FRAMING_ERROR(X)                          \
  X(WriteFailed, "Unable to write to the scales port")   \
  X(ReadFailed, "Unable to read from the scales port")   \
  X(Malformed, "Scales sent a malformed frame")          \
  X(TruncatedFrame, "Scales port closed inside a frame")
TOVRIN_ERROR_KIND(FramingError, TOVRIN_FRAMING_ERROR)

using FramingReport = Report<FramingError>;
// None: the item sequence has ended.
using NextItem = Result<std::optional<GgItem>, FramingReport>;

template <class Stream>
class GgFraming {
 public:
  explicit GgFraming(Stream stream) : stream_(std::move(stream)) {
    read_buffer_.reserve(kBufferCapacity);
    write_buffer_.reserve(kBufferCapacity);
  }

  Stream& stream() { return stream_; }
  const ByteBuffer& read_buffer() const { return read_buffer_; }
  const ByteBuffer& write_buffer() const { return write_buffer_; }

  // Encodes the request for `command` and writes the whole write buffer.
  asio::awaitable<Result<Unit, FramingReport>> send(std::uint8_t command) {
    if (write_buffer_.size() >= kBufferCapacity) {
      auto flushed = co_await flush();
      if (!flushed) co_return flushed;
    }
    codec_.encode(command, write_buffer_);
    co_return co_await flush();
  }

  asio::awaitable<NextItem> next_item() {
    for (;;) {
      if (ended_) co_return std::optional<GgItem>();
      DecodeResult decoded = codec_.decode(read_buffer_);
      if (!decoded) {
        ended_ = true;
        co_return fail(wrap(FramingError::Malformed, decoded.error()));
      }
      if (decoded.value()) co_return std::move(decoded).value();

      const auto [ec, n] = co_await read_some();
      if (ec == asio::error::operation_aborted) throw boost::system::system_error(ec);
      // Cancelled after the bytes came in: they stay buffered, no item is handed out.
      const asio::cancellation_state cancel_state = co_await asio::this_coro::cancellation_state;
      if (cancel_state.cancelled() != asio::cancellation_type::none)
        throw boost::system::system_error(asio::error::operation_aborted);
      if (ec == asio::error::eof || (!ec && n == 0)) {
        ended_ = true;
        if (read_buffer_.empty()) co_return std::optional<GgItem>();
        co_return fail(FramingReport(FramingError::TruncatedFrame));
      }
      if (ec) {
        ended_ = true;
        co_return fail(FramingReport(FramingError::ReadFailed));
      }
    }
  }

 private:
  // Writes the whole write buffer; what was written leaves it, even when cancelled.
  asio::awaitable<Result<Unit, FramingReport>> flush() {
    while (!write_buffer_.empty()) {
      const auto [ec, n] =
          co_await stream_.async_write_some(asio::buffer(write_buffer_), asio::as_tuple(asio::use_awaitable));
      write_buffer_.erase(write_buffer_.begin(), write_buffer_.begin() + static_cast<std::ptrdiff_t>(n));
      if (ec == asio::error::operation_aborted) throw boost::system::system_error(ec);
      if (ec || n == 0) co_return fail(FramingReport(FramingError::WriteFailed));
    }
    co_return Unit{};
  }

  // Reads into the free tail of the read buffer; the bytes read are kept whatever
  // happens to the coroutine afterwards.
  asio::awaitable<std::pair<boost::system::error_code, std::size_t>> read_some() {
    const std::size_t held = read_buffer_.size();
    if (read_buffer_.capacity() == held) read_buffer_.reserve(held + kFrameSize);
    read_buffer_.resize(read_buffer_.capacity());
    std::size_t got = 0;
    struct Restore {
      ByteBuffer& buffer;
      std::size_t held;
      std::size_t& got;
      ~Restore() { buffer.resize(held + got); }
    } restore{read_buffer_, held, got};
    const auto [ec, n] = co_await stream_.async_read_some(
        asio::buffer(read_buffer_.data() + held, read_buffer_.size() - held), asio::as_tuple(asio::use_awaitable));
    got = n;
    co_return std::pair{ec, n};
  }

  Stream stream_;
  GgCodec codec_;
  ByteBuffer read_buffer_;
  ByteBuffer write_buffer_;
  bool ended_ = false;
};

}  // namespace tovrin::gg
