// A G&G scale on a pseudo-terminal pair. The driver under test opens `path()`, the
// slave side, exactly as it opens a real serial port; the simulator answers every
// ESC p it reads on the master side as it is scripted to.
//
// It behaves like a scale behind a real port: bytes it sends while the port is not
// open, and bytes still unread when the port closes, are lost. It counts the
// requests it received, the most of them in flight at once (received and neither
// answered nor lost with their connection), and the opens and closes of the port.
//
// Keep a simulator alive until every driver that may open its path has ended: the
// system soon hands a freed pseudo-terminal's path to the next one, perhaps another
// test's simulator.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tovrin::test {

// The answer to one request.
struct GgReply {
  std::string bytes;  // sent as they are; empty: no answer at all
  std::chrono::milliseconds delay{0};

  static GgReply silence() { return {}; }
};

class GgSimulator {
 public:
  struct Options {
    // When set, every answer also waits for the wire time of the request and of
    // the answer at 10 bits a byte.
    unsigned baud_rate = 0;
  };

  GgSimulator();
  explicit GgSimulator(Options options);
  ~GgSimulator();
  GgSimulator(const GgSimulator&) = delete;
  GgSimulator& operator=(const GgSimulator&) = delete;

  // The device path that a driver opens.
  const std::string& path() const;

  // One reply frame: the weight text right-aligned in its seven places, the unit
  // text left-aligned in its three.
  static std::string frame(std::string_view weight, std::string_view unit, char sign = '+');
  // A frame with a blank unit field.
  static std::string frame_without_unit(std::string_view weight = "0.000");

  // The answer to every request that finds no scripted one.
  void answer_with(GgReply reply);
  // Answers for the next requests, in order, before the default one.
  void then(GgReply reply);
  // Sends bytes at once, asked or not; false when the port is not open (they are lost).
  bool send_unasked(std::string bytes);
  // Closes the device: the open port fails and the path can no longer be opened.
  void close_device();

  int requests() const;
  int max_in_flight() const;
  int opens() const;
  int closes() const;
  bool is_open() const;
  // For every answer sent, how much later than scheduled it went out (the
  // simulator's own timer lateness, to be told apart from the driver's time).
  std::vector<std::chrono::microseconds> answer_lateness() const;
  // Waits until at least `n` requests came in; false when `limit` passed first.
  bool wait_for_requests(int n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  struct Io;
  std::unique_ptr<Io> io_;
  std::thread thread_;
};

}  // namespace tovrin::test
