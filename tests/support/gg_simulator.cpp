/*
 * Emulates a G&G scale on a pseudo-terminal: the driver under test opens the slave side, while the
 * simulator reads requests on the master side and writes scripted replies back. All I/O runs on
 * one thread that drives an asio io_context. Public methods either lock the shared Io state or
 * hand work to that thread through `on_io_thread` and wait for it. An inotify watch on the slave
 * path counts opens and closes; when the last opener closes, pending input is flushed and a
 * connection counter advances, so replies scheduled for the old connection are dropped. The
 * destructor closes everything on the io thread before stopping and joining it.
 */
#include "support/gg_simulator.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <fcntl.h>
#include <pty.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <future>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tovrin::test {

namespace asio = boost::asio;

namespace {

// A request is this byte followed by `kRequestByte`.
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kRequestByte = 'p';

std::runtime_error sys_error(const char* what) {
  return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

struct GgSimulator::Io {
  explicit Io(Options o) : options(o) {}

  Options options;
  asio::io_context context;
  // Keeps `context.run()` from returning while no asynchronous operation is pending; held in an
  // optional so the destructor can release it.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard{context.get_executor()};
  asio::posix::stream_descriptor master{context};
  asio::posix::stream_descriptor watch{context};
  // The simulator keeps its own slave descriptor open, which `port_closed` flushes through and
  // `close_all` closes.
  int slave_fd = -1;
  std::string path;

  // Guarded by `mutex`: the script and everything the tests observe.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  GgReply default_reply = GgReply::silence();
  std::deque<GgReply> script;
  int requests = 0;
  int in_flight = 0;
  int max_in_flight = 0;
  int opens = 0;
  int closes = 0;
  int open_count = 0;
  std::uint64_t connection = 0;  // bumped whenever the port closes
  bool device_closed = false;
  std::vector<std::chrono::microseconds> lateness;

  // Io thread only.
  bool after_escape = false;
  std::array<std::uint8_t, 512> input{};
  // Aligned so that inotify_event records can be read straight out of the buffer.
  alignas(inotify_event) std::array<char, 4096> events{};

  void open_pair() {
    // Raw mode on the slave, so the terminal neither echoes nor translates bytes and frames pass
    // as written.
    termios raw{};
    ::cfmakeraw(&raw);
    int master_fd = -1;
    // Close-on-exec keeps spawned children from inheriting either side of the pair.
    if (::openpty(&master_fd, &slave_fd, nullptr, &raw, nullptr) != 0) throw sys_error("openpty");
    ::fcntl(master_fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_fd, F_SETFD, FD_CLOEXEC);
    master.assign(master_fd);
    std::array<char, 256> name{};
    if (::ttyname_r(slave_fd, name.data(), name.size()) != 0) throw sys_error("ttyname_r");
    path = name.data();
    const int watch_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_fd < 0) throw sys_error("inotify_init1");
    watch.assign(watch_fd);
    // Added after openpty opened the slave, so the simulator's own descriptor is not counted; only
    // later opens and closes are seen.
    if (::inotify_add_watch(watch_fd, path.c_str(), IN_OPEN | IN_CLOSE) < 0) throw sys_error("inotify_add_watch");
  }

  void start() {
    // Both loops are armed before the constructor starts the thread that runs them.
    read_requests();
    watch_port();
  }

  // Takes in the port's open and close events so far. Called before every action,
  // so the port state is known at least up to the bytes being handled.
  void take_port_events() {
    // After `close_all` the watch is closed and there is nothing left to read.
    if (!watch.is_open()) return;
    for (;;) {
      // The descriptor is non-blocking, so once all events are drained the read fails and the loop
      // ends.
      const ssize_t n = ::read(watch.native_handle(), events.data(), events.size());
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(events.data() + at);
        // Each record is a header followed by `ev->len` name bytes, so the offset advances by
        // both.
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        std::lock_guard lock(mutex);
        if (ev->mask & IN_OPEN) {
          ++opens;
          ++open_count;
        } else if (ev->mask & IN_CLOSE) {
          ++closes;
          // Only the last close counts as the port closing: two opens and one close leave it open.
          if (--open_count == 0) port_closed();
        }
        changed.notify_all();
      }
    }
  }

  // A real port loses what it has not delivered when it closes, and the requests
  // that came through it are answered into nowhere.
  void port_closed() {
    ::tcflush(slave_fd, TCIFLUSH);
    // Advancing the counter makes every reply still on a timer see a different value and drop;
    // their requests stop counting as in flight.
    ++connection;
    in_flight = 0;
  }

  void watch_port() {
    watch.async_wait(asio::posix::stream_descriptor::wait_read, [this](boost::system::error_code ec) {
      // Closing the watch aborts the wait, and the error ends the loop.
      if (ec) return;
      take_port_events();
      watch_port();
    });
  }

  void read_requests() {
    master.async_read_some(asio::buffer(input), [this](boost::system::error_code ec, std::size_t n) {
      if (ec) return;
      take_port_events();
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = input[i];
        // `after_escape` persists across reads, so an ESC at the end of one read and a 'p' at the
        // start of the next still make a request; ESC ESC p also counts once.
        if (after_escape && b == kRequestByte) on_request();
        after_escape = b == kEscape;
      }
      read_requests();
    });
  }

  std::chrono::microseconds wire_time(std::size_t bytes) const {
    if (options.baud_rate == 0) return std::chrono::microseconds(0);
    // Ten bits a byte: a 14-byte frame plus the 2-byte request, 16 bytes at 9600 baud, gives
    // 160,000,000 / 9600 = 16666 µs.
    return std::chrono::microseconds(bytes * 10 * 1'000'000 / options.baud_rate);
  }

  void on_request() {
    GgReply reply;
    std::uint64_t through;
    {
      std::lock_guard lock(mutex);
      ++requests;
      ++in_flight;
      if (in_flight > max_in_flight) max_in_flight = in_flight;
      // Scripted replies are used first, in order; the default reply answers once the script is
      // empty.
      if (!script.empty()) {
        reply = std::move(script.front());
        script.pop_front();
      } else {
        reply = default_reply;
      }
      // Remembers the connection this request came through, so its reply can be dropped if the
      // port closes meanwhile.
      through = connection;
      changed.notify_all();
    }
    if (reply.bytes.empty()) return;  // in flight until its connection closes
    const auto due = std::chrono::steady_clock::now() + reply.delay + wire_time(2 + reply.bytes.size());
    auto timer = std::make_shared<asio::steady_timer>(context, due);
    // The handler's copy of `timer` keeps the timer alive until it fires.
    timer->async_wait([this, timer, bytes = std::move(reply.bytes), through, due](boost::system::error_code ec) {
      if (ec) return;
      take_port_events();
      {
        std::lock_guard lock(mutex);
        // `port_closed` has already reset `in_flight` for a dropped reply, so it is not
        // decremented here.
        if (through != connection || device_closed) return;
        --in_flight;
      }
      write(bytes);
      // Measured after the write, so it includes the time the write took.
      const auto late = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - due);
      std::lock_guard lock(mutex);
      lateness.push_back(late);
    });
  }

  void write(const std::string& bytes) {
    boost::system::error_code ignored;
    // Errors are ignored, since a write on a closed master simply fails.
    asio::write(master, asio::buffer(bytes), ignored);
  }

  bool send_now(const std::string& bytes) {
    take_port_events();
    {
      std::lock_guard lock(mutex);
      // With no opener the bytes would be lost, so nothing is written.
      if (open_count == 0 || device_closed) return false;
    }
    write(bytes);
    return true;
  }

  void close_all() {
    {
      std::lock_guard lock(mutex);
      // Set before closing so that timers and `send_now` refuse to write from here on.
      device_closed = true;
      changed.notify_all();
    }
    boost::system::error_code ignored;
    // Closing the descriptors aborts their pending reads and waits, whose handlers then stop
    // re-arming.
    master.close(ignored);
    watch.close(ignored);
    if (slave_fd >= 0) ::close(slave_fd);
    slave_fd = -1;
  }

  // Runs `f` on the io thread and waits for its result.
  template <class F>
  auto on_io_thread(F f) {
    // `task` lives on this frame; capturing it by reference holds only because `get()` blocks
    // until it has run. Calling this from the io thread itself would wait forever.
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    asio::post(context, [&task] { task(); });
    return result.get();
  }
};

GgSimulator::GgSimulator() : GgSimulator(Options{}) {}

GgSimulator::GgSimulator(Options options) : io_(std::make_unique<Io>(options)) {
  io_->open_pair();
  io_->start();
  // The pair is opened and the loops armed before the thread starts, so the thread finds work and
  // `path()` is set.
  thread_ = std::thread([io = io_.get()] { io->context.run(); });
}

GgSimulator::~GgSimulator() {
  // Closing on the io thread avoids racing its handlers; releasing the guard and stopping then let
  // `run` return.
  io_->on_io_thread([io = io_.get()] { io->close_all(); });
  io_->guard.reset();
  io_->context.stop();
  thread_.join();
}

const std::string& GgSimulator::path() const { return io_->path; }

std::string GgSimulator::frame(std::string_view weight, std::string_view unit, char sign) {
  if (weight.size() > 7 || unit.size() > 3) throw std::invalid_argument("frame field too long");
  std::string out;
  // For example frame("1.234", "kg") gives "+ ", then "  1.234", then "kg ", then CR LF: 14 bytes.
  out += sign;
  out += ' ';
  out.append(7 - weight.size(), ' ');
  out += weight;
  out += unit;
  out.append(3 - unit.size(), ' ');
  out += "\r\n";
  return out;
}

// Three spaces fill the unit field exactly.
std::string GgSimulator::frame_without_unit(std::string_view weight) { return frame(weight, "   "); }

void GgSimulator::answer_with(GgReply reply) {
  std::lock_guard lock(io_->mutex);
  io_->default_reply = std::move(reply);
}

void GgSimulator::then(GgReply reply) {
  std::lock_guard lock(io_->mutex);
  io_->script.push_back(std::move(reply));
}

bool GgSimulator::send_unasked(std::string bytes) {
  // Runs on the io thread, where the port events are taken in before the decision to write.
  return io_->on_io_thread([io = io_.get(), bytes = std::move(bytes)] { return io->send_now(bytes); });
}

void GgSimulator::close_device() {
  io_->on_io_thread([io = io_.get()] { io->close_all(); });
}

int GgSimulator::requests() const {
  std::lock_guard lock(io_->mutex);
  return io_->requests;
}

int GgSimulator::max_in_flight() const {
  std::lock_guard lock(io_->mutex);
  return io_->max_in_flight;
}

int GgSimulator::opens() const {
  // Drains pending inotify events first, so the count includes opens made before this call.
  io_->on_io_thread([io = io_.get()] { io->take_port_events(); });
  std::lock_guard lock(io_->mutex);
  return io_->opens;
}

int GgSimulator::closes() const {
  io_->on_io_thread([io = io_.get()] { io->take_port_events(); });
  std::lock_guard lock(io_->mutex);
  return io_->closes;
}

bool GgSimulator::is_open() const {
  io_->on_io_thread([io = io_.get()] { io->take_port_events(); });
  std::lock_guard lock(io_->mutex);
  return io_->open_count > 0;
}

std::vector<std::chrono::microseconds> GgSimulator::answer_lateness() const {
  std::lock_guard lock(io_->mutex);
  return io_->lateness;
}

bool GgSimulator::wait_for_requests(int n, std::chrono::milliseconds limit) const {
  std::unique_lock lock(io_->mutex);
  // `changed` is notified on every request; the predicate also covers spurious wakeups and
  // requests already counted.
  return io_->changed.wait_for(lock, limit, [&] { return io_->requests >= n; });
}

}  // namespace tovrin::test
