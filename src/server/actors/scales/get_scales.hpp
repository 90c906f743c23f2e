// GetScales: a copy of one entry, or nothing when no entry has the identifier.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <optional>
#include <string_view>

namespace tovrin {

enum class GetScalesError { UnableToReadConfig };

constexpr std::string_view message(GetScalesError) { return "Unable to read config"; }
constexpr std::string_view debug_name(GetScalesError) { return "UnableToReadConfig"; }

struct GetScales {
  using Reply = Result<std::optional<Scales>, Report<GetScalesError>>;
  Uuid id{};
};

}  // namespace tovrin
