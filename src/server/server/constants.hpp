// Fixed values of the API server. Components take them as parameters with these
// defaults, so tests can run them scaled down.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tovrin::server {

inline constexpr std::uint16_t kApiPort = 54133;
// Interval of the graphql-ws keep-alive message on an acknowledged connection.
inline constexpr std::chrono::milliseconds kKeepAliveInterval = std::chrono::seconds(15);
// Pause after a failed accept before accepting again.
inline constexpr std::chrono::milliseconds kAcceptErrorPause = std::chrono::seconds(1);
// Largest request body (and WebSocket message) the server reads.
inline constexpr std::size_t kRequestBodyLimit = 1024 * 1024;

}  // namespace tovrin::server
