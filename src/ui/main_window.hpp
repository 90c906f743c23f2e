// The window labelled "main": the embedded front end in a web view, 800 × 600 logical
// pixels at least, titled "Tovrin One". The web context (its web and network
// processes) is made with the window and released when the window closes, so that the
// tray alone stays light; the page's storage lives on disk and outlasts both.
#pragma once

#include "ui/application.hpp"

#include <string>

namespace tovrin::ui {

inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;

// Does nothing while the window exists (it is not even raised); else creates it.
void open_main_window(Application& app, const std::string& page);

// A new window showing `page`.
GtkWidget* create_main_window(Application& app, const std::string& page);

}  // namespace tovrin::ui
