// A raw HTTP/2 client (libnghttp2's client session over a blocking socket) for tests
// that need what curl does not send: header blocks that expand through HPACK
// references, streams whose body never ends.
#pragma once

#include <nghttp2/nghttp2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin::test {

class H2Client {
 public:
  explicit H2Client(std::uint16_t port);
  ~H2Client();
  H2Client(const H2Client&) = delete;
  H2Client& operator=(const H2Client&) = delete;

  // The texts of the headers are not copied: they must outlive the exchange.
  using Header = std::pair<std::string_view, std::string_view>;
  // A POST to /graphql with `extra` headers; `body_bytes` of body follow, and the
  // stream ends after them only when `end` is set.
  std::int32_t post(const std::vector<Header>& extra, std::size_t body_bytes, bool end);
  // Exchanges frames until `done()` holds, the connection ends or `limit` passes.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

  std::uint32_t remote_setting(nghttp2_settings_id id) const;

  std::map<std::int32_t, std::uint32_t> closed;  // stream -> error code of its end
  std::map<std::int32_t, std::string> status;
  bool connection_ended = false;

 private:
  struct Body {
    std::size_t left = 0;
    bool end = false;
  };
  static ssize_t read_body(nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
                           std::uint32_t* flags, nghttp2_data_source*, void* user_data);
  bool flush();

  int fd_ = -1;
  nghttp2_session* session_ = nullptr;
  std::map<std::int32_t, Body> bodies_;
};

}  // namespace tovrin::test
