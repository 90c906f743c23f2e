#include "graphql/execution/json_writer.hpp"

#include "graphql/recent_results.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tovrin::graphql {

namespace json = boost::json;

namespace {

// 1 for the bytes that JSON text must escape: control characters, '"' and '\\'.
constexpr auto kEscape = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 1;
  t['"'] = 1;
  t['\\'] = 1;
  return t;
}();

// Whether any of the eight bytes of `x` is a control character, '"' or '\\'.
constexpr bool needs_escape(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  const std::uint64_t below_space = (x - kOnes * 0x20) & ~x & kHigh;
  return (below_space | has_zero(x ^ (kOnes * '"')) | has_zero(x ^ (kOnes * '\\'))) != 0;
}

// The shortest round-trip text of a double, when it has at most 22 characters (size 0:
// longer, and not kept).
struct NumberText {
  std::uint8_t size = 0;
  std::array<char, 22> text{};
};

// The texts of the last doubles each thread wrote, by their bits: the answers to a poll
// carry the same weights again and again, and finding the shortest form costs some 600
// instructions.
thread_local RecentResults<NumberText, 7> written_numbers;

// A growing text buffer without the zero fill of std::string::resize.
class Writer {
 public:
  explicit Writer(std::size_t capacity) : data_(new char[capacity]), cap_(capacity) {}

  // Room for `n` more bytes; returns where they go.
  char* reserve(std::size_t n) {
    if (size_ + n > cap_) grow(size_ + n);
    return data_.get() + size_;
  }
  void advance(std::size_t n) { size_ += n; }
  void put(char c) {
    *reserve(1) = c;
    ++size_;
  }
  void put(const char* s, std::size_t n) {
    std::memcpy(reserve(n), s, n);
    size_ += n;
  }
  template <class N>
  void number(N n) {
    char* at = reserve(32);
    auto [end, ec] = std::to_chars(at, at + 32, n);
    (void)ec;
    size_ += static_cast<std::size_t>(end - at);
  }

  void double_number(double d) {
    const NumberText& known = written_numbers.get(std::bit_cast<std::uint64_t>(d), [d](std::uint64_t) {
      NumberText t;
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
      (void)ec;
      const auto n = static_cast<std::size_t>(end - buf);
      if (n <= t.text.size()) {
        std::memcpy(t.text.data(), buf, n);
        t.size = static_cast<std::uint8_t>(n);
      }
      return t;
    });
    if (known.size == 0) {
      number(d);
    } else {
      put(known.text.data(), known.size);
    }
  }

  void append_to(std::string& out) const { out.append(data_.get(), size_); }

  void string(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Worst case: every byte becomes \u00XX.
    char* w = reserve(s.size() * 6 + 2);
    char* const start = w;
    *w++ = '"';
    const char* p = s.data();
    const char* const end = p + s.size();
    // Eight bytes at a time while none of them needs an escape.
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      if (needs_escape(x)) break;
      std::memcpy(w, p, 8);
      w += 8;
      p += 8;
    }
    for (; p != end; ++p) {
      const char ch = *p;
      const auto c = static_cast<unsigned char>(ch);
      if (kEscape[c] == 0) {
        *w++ = ch;
        continue;
      }
      *w++ = '\\';
      switch (c) {
        case '"': *w++ = '"'; break;
        case '\\': *w++ = '\\'; break;
        case '\n': *w++ = 'n'; break;
        case '\r': *w++ = 'r'; break;
        case '\t': *w++ = 't'; break;
        case '\b': *w++ = 'b'; break;
        case '\f': *w++ = 'f'; break;
        default:
          *w++ = 'u';
          *w++ = '0';
          *w++ = '0';
          *w++ = kHex[c >> 4];
          *w++ = kHex[c & 0xF];
      }
    }
    *w++ = '"';
    size_ += static_cast<std::size_t>(w - start);
  }

  void value(const json::value& v) {
    switch (v.kind()) {
      case json::kind::null: put("null", 4); break;
      case json::kind::bool_:
        if (v.get_bool()) {
          put("true", 4);
        } else {
          put("false", 5);
        }
        break;
      case json::kind::int64: number(v.get_int64()); break;
      case json::kind::uint64: number(v.get_uint64()); break;
      case json::kind::double_: {
        const double d = v.get_double();
        if (std::isfinite(d)) {
          double_number(d);
        } else {
          put("null", 4);  // JSON has no NaN or infinity
        }
        break;
      }
      case json::kind::string: string(v.get_string()); break;
      case json::kind::array: {
        put('[');
        bool first = true;
        for (const json::value& e : v.get_array()) {
          if (!first) put(',');
          first = false;
          value(e);
        }
        put(']');
        break;
      }
      case json::kind::object: {
        put('{');
        bool first = true;
        for (const auto& e : v.get_object()) {
          if (!first) put(',');
          first = false;
          string(e.key());
          put(':');
          value(e.value());
        }
        put('}');
        break;
      }
    }
  }

 private:
  void grow(std::size_t need) {
    std::size_t cap = cap_ * 2;
    while (cap < need) cap *= 2;
    std::unique_ptr<char[]> next(new char[cap]);
    std::memcpy(next.get(), data_.get(), size_);
    data_ = std::move(next);
    cap_ = cap;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t cap_;
};

}  // namespace

void write_json(const json::value& value, std::string& out) {
  Writer w(4096);
  w.value(value);
  w.append_to(out);
}

std::string to_json_text(const json::value& value) {
  std::string out;
  write_json(value, out);
  return out;
}

}  // namespace tovrin::graphql
