/*
 * Rounds a double through a decimal. It writes the value exactly as an integer times a power of
 * two, then rewrites that as a 96-bit integer times a power of ten. It limits the power to 28
 * places and the integer to below 2^52, drops trailing zeros and rebuilds the nearest double.
 * Values beyond the 96-bit range give none, and results are remembered per thread by the
 * argument's bits.
 */
#include "server/schema/decimal.hpp"

#include "graphql/recent_results.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovrin::server::schema {

namespace {

using U128 = unsigned __int128;

constexpr int kMaxScale = 28;
constexpr U128 kMantissaLimit = U128(1) << 96;  // the mantissa holds 96 bits
constexpr U128 kTopBit = U128(1) << 95;
// 2^52 is about 4.5e15, so a kept mantissa has at most 16 digits.
constexpr U128 kPrecisionLimit = U128(1) << 52;

constexpr U128 pow10_int(int n) {
  U128 v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

// The nearest doubles of 10^0 ... 10^28.
constexpr std::array<double, kMaxScale + 1> kPow10{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                                    1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

// M / 10, rounded half up.
U128 divide_by_ten_rounded(U128 m) {
  U128 q = m / 10;
  if (m % 10 >= 5) ++q;
  return q;
}

std::optional<double> convert(double x) {
  const bool negative = std::signbit(x);

  // |x| = m * 2^e exactly.
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  U128 m = 0;
  int e = 0;
  if (biased == 0) {
    m = fraction;
    e = -1074;
  } else {
    m = fraction | (std::uint64_t(1) << 52);
    e = biased - 1075;
  }

  U128 mantissa = m;
  int d = e;
  // Here |x| = m * 10^e * 5^-e, and each step absorbs one 5. An even mantissa is halved and the
  // power of ten raised, which is exact; otherwise the mantissa is multiplied by 5 if it stays
  // under 2^96, or else halved with truncation. For 0.5, m = 2^52 and e = -53: 52 halvings leave 1
  // at 10^-1, and the last step gives 5 * 10^-1.
  if (e < 0) {
    for (int i = 0; i < -e; ++i) {
      if (mantissa % 2 == 0) {
        mantissa /= 2;
        ++d;
      } else if (mantissa * 5 < kMantissaLimit) {
        mantissa *= 5;
      } else {
        mantissa /= 2;
        ++d;
      }
    }
  } else {
    // This is the mirror case, |x| = m * 10^e / 5^e: while bit 95 is clear, doubling and lowering
    // the power of ten divides by 5 exactly.
    for (int i = 0; i < e; ++i) {
      if ((mantissa & kTopBit) == 0) {
        mantissa *= 2;
        --d;
      } else {
        mantissa /= 5;
      }
    }
  }

  while (d > 0) {
    mantissa *= 10;
    --d;
    if (mantissa >= kMantissaLimit) return std::nullopt;
  }
  while (d < -kMaxScale) {
    const U128 q = mantissa / 10;
    ++d;
    if (q == 0) {
      return negative ? -0.0 : 0.0;
    }
    mantissa = mantissa % 10 >= 5 ? q + 1 : q;
  }

  int scale = -d;
  while (scale > 0 && mantissa >= kPrecisionLimit) {
    mantissa = divide_by_ten_rounded(mantissa);
    --scale;
  }
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }

  if (scale == 0) {
    const auto v = static_cast<double>(mantissa);
    return negative ? -v : v;
  }
  const U128 divisor = pow10_int(scale);
  const U128 q = mantissa / divisor;
  const U128 r = mantissa % divisor;
  double v = static_cast<double>(q) + static_cast<double>(r) / static_cast<double>(divisor);
  if (negative) v = -v;
  const double p = kPow10[static_cast<std::size_t>(scale)];
  return std::round(v * p) / p;
}

// The last results of each thread, by the bits of their argument (the round trip costs
// some 300 ns, a look-up a few). NaN, never a result, stands for a value out of range.
thread_local graphql::RecentResults<double, 7> remembered;

}  // namespace

std::optional<double> through_decimal(double x) {
  if (std::isnan(x) || std::isinf(x)) return std::nullopt;
  if (x == 0.0) return x;
  const double value = remembered.get(std::bit_cast<std::uint64_t>(x), [x](std::uint64_t) {
    return convert(x).value_or(std::numeric_limits<double>::quiet_NaN());
  });
  return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

}  // namespace tovrin::server::schema
