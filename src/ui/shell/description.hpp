// What the desktop application says of itself.
#pragma once

#include <string_view>

namespace tovrin::ui {

struct Description {
  std::string_view product_name = "Tovrin One";
  std::string_view version = "1.3.0";
  std::string_view identifier = "one.tovrin.desktop";
  std::string_view authors = "Quorvane";
  std::string_view description = "Tovrin";
};

inline constexpr Description kDescription{};

}  // namespace tovrin::ui
