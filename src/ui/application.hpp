// The running desktop application: what the tray, the window and the page bridge
// share. It lives for the life of the process and is used on the main thread only.
#pragma once

#include "runtime/runtime.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tovrin::ui {

struct Application {
  Application(Runtime& rt, std::string page_address) : runtime(rt), page(std::move(page_address)) {}

  Runtime& runtime;   // for the shell's own asynchronous work
  std::string page;   // "http://localhost:PORT/"

  // The window labelled "main" and its web context; null while no window is open.
  GtkWidget* main_window = nullptr;
  WebKitWebView* web_view = nullptr;
  WebKitWebContext* web_context = nullptr;

  // The web view's persistent storage; none: storage lasts as long as the window.
  std::optional<std::filesystem::path> storage_dir;

  AppIndicator* tray = nullptr;
  GtkWidget* tray_menu = nullptr;
  GtkWidget* open_item = nullptr;
  bool tray_connected = false;
  bool tray_answered = false;  // the tray host, or the fallback icon, has been reached
  int tray_attempts = 0;
};

}  // namespace tovrin::ui
