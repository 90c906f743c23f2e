// Whether this build runs under the address or thread sanitizer, whose own needs
// (descriptors, quarantined memory) distort what some tests measure.
#pragma once

namespace tovrin::test {

#if defined(__has_feature)
#define TOVRIN_HAS_FEATURE(x) __has_feature(x)
#else
#define TOVRIN_HAS_FEATURE(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || TOVRIN_HAS_FEATURE(address_sanitizer) || \
    TOVRIN_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#undef TOVRIN_HAS_FEATURE

}  // namespace tovrin::test
