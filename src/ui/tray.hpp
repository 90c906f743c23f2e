// The tray icon and its menu: "Quit", then "Open". Open and the tray host's activate
// gesture open the window; Quit removes the icon and ends the process with status 0.
#pragma once

#include "ui/application.hpp"

#include <chrono>
#include <string>

namespace tovrin::ui {

enum class TrayEvent { Open, Activate, Quit };

// How long the tray may take to reach the tray host before the icon is made anew, and
// how often that is tried.
inline constexpr std::chrono::seconds kTrayWatchdog{3};
inline constexpr int kTrayAttempts = 3;
// How long the start waits for the tray host to take the icon.
inline constexpr std::chrono::milliseconds kTrayHostWait{2000};

// Creates the tray icon; the handler keeps its own copy of `page`.
void build_tray(Application& app, std::string page);

void on_tray_event(Application& app, const std::string& page, TrayEvent event);

}  // namespace tovrin::ui
