// The object Scales, one scales entry as clients see it, with its driver types: the
// union ScalesDriver of VirtualScalesDriver and GG. Built for one request from a
// configuration entry and dropped with it.
#pragma once

#include "graphql/schema/builder.hpp"
#include "report/error_kind.hpp"
#include "server/actors/config/model.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tovrin::server::schema {

struct GG {
  std::string port_path;
  std::int32_t baud_rate = 0;  // the stored unsigned value, bit for bit
};

struct VirtualScalesDriver {
  std::optional<UnitOfMass> current_uom;
  std::optional<double> current_weight;
};

using ScalesDriver = std::variant<VirtualScalesDriver, GG>;

struct Scales {
  config::Uuid id{};
  std::array<char, config::kUuidTextLength> id_text{};  // the hyphenated form the API shows
  std::string name;
  bool use_absolute_value = false;
  ScalesDriver driver;

  static Scales from_config(config::Scales entry);
};

#define TOVRIN_SCALES_STATE_ERROR(X)         \
  X(UnableToGetState, "Unable to get state") \
  X(Timeout, "Unable to get state in time")
TOVRIN_ERROR_KIND_OF(ScalesStateError, unsigned char, TOVRIN_SCALES_STATE_ERROR)

// The time limit of `state`, in milliseconds: given, or 10000, clamped to 100 ... 60000.
inline constexpr std::int64_t kDefaultStateTimeoutMs = 10000;
inline constexpr std::int64_t kMinStateTimeoutMs = 100;
inline constexpr std::int64_t kMaxStateTimeoutMs = 60000;

constexpr std::int64_t clamp_state_timeout(std::int64_t requested) {
  const std::int64_t at_least = requested < kMinStateTimeoutMs ? kMinStateTimeoutMs : requested;
  return at_least > kMaxStateTimeoutMs ? kMaxStateTimeoutMs : at_least;
}

// Registers Scales, ScalesDriver, GG and VirtualScalesDriver.
void register_scales(graphql::SchemaBuilder& builder);

}  // namespace tovrin::server::schema
