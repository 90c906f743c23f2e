/*
 * Lifts the open-file soft limit to the hard limit with getrlimit and setrlimit, and returns the
 * errno of whichever call fails.
 */
#include "platform/descriptor_limit.hpp"

#include <sys/resource.h>

#include <cerrno>

namespace tovrin::platform {

std::error_code raise_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return {errno, std::generic_category()};
  if (limit.rlim_cur == limit.rlim_max) return {};
  limit.rlim_cur = limit.rlim_max;
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return {errno, std::generic_category()};
  return {};
}

}  // namespace tovrin::platform
