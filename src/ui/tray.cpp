#include "ui/tray.hpp"

#include "ui/assets/asset_table.hpp"
#include "ui/main_window.hpp"
#include "ui/shell/description.hpp"
#include "ui/shell/process_exit.hpp"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tovrin::ui {

namespace {

constexpr const char* kIconName = "tovrin-one-tray";

struct TrayHandler {
  Application& app;
  std::string page;
};

// The tray host reads the icon from a file: the built-in image is written to the
// user's runtime folder once per start.
std::filesystem::path write_icon() {
  const auto dir = std::filesystem::path(g_get_user_runtime_dir()) / "tovrin-one";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const Asset* asset = find_exact(embedded_icons(), "/icon.png");
  if (asset == nullptr) return dir;
  if (auto png = decompress(*asset)) {
    const auto file = dir / (std::string(kIconName) + ".png");
    const auto temporary = dir / (std::string(kIconName) + ".png.part");
    std::ofstream(temporary, std::ios::binary) << *png;
    std::filesystem::rename(temporary, file, ec);
  }
  return dir;
}

void on_open(GtkMenuItem*, gpointer data) {
  auto& handler = *static_cast<TrayHandler*>(data);
  on_tray_event(handler.app, handler.page, TrayEvent::Open);
}

void on_quit(GtkMenuItem*, gpointer data) {
  auto& handler = *static_cast<TrayHandler*>(data);
  on_tray_event(handler.app, handler.page, TrayEvent::Quit);
}

void on_connection_changed(AppIndicator*, gboolean connected, gpointer data) {
  auto& app = *static_cast<Application*>(data);
  app.tray_connected = connected != FALSE;
  app.tray_answered = true;
}

gboolean on_host_wait_over(gpointer data) {
  *static_cast<bool*>(data) = true;
  return G_SOURCE_REMOVE;
}

// The icon is shown once the tray host has it: the events that take it there are run
// before anything else starts, so that the icon is up even when the program stops at
// its single-instance probe right after.
void wait_for_tray_host(Application& app) {
  bool over = false;
  const guint timer = g_timeout_add(static_cast<guint>(kTrayHostWait.count()), on_host_wait_over, &over);
  while (!app.tray_answered && !over) g_main_context_iteration(nullptr, TRUE);
  if (!over) g_source_remove(timer);
}

void make_indicator(Application& app, const std::filesystem::path& icon_dir) {
  const std::string id(kDescription.identifier);
  app.tray = app_indicator_new(id.c_str(), kIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_icon_theme_path(app.tray, icon_dir.c_str());
  const std::string title(kDescription.product_name);
  app_indicator_set_title(app.tray, title.c_str());
  g_signal_connect(app.tray, "connection-changed", G_CALLBACK(on_connection_changed), &app);
  app_indicator_set_menu(app.tray, GTK_MENU(app.tray_menu));
  // The host's activate gesture (a middle click; there is no double click) is Open.
  app_indicator_set_secondary_activate_target(app.tray, app.open_item);
  app_indicator_set_status(app.tray, APP_INDICATOR_STATUS_ACTIVE);
  ++app.tray_attempts;
}

struct Watchdog {
  Application& app;
  std::filesystem::path icon_dir;
};

// The tray library may miss a host that appears while it starts, and then never
// registers: an icon that has not reached a host after a while is made anew.
gboolean on_watchdog(gpointer data) {
  auto& dog = *static_cast<Watchdog*>(data);
  Application& app = dog.app;
  if (app.tray_connected || app.tray_attempts >= kTrayAttempts || app.tray == nullptr) {
    delete &dog;
    return G_SOURCE_REMOVE;
  }
  spdlog::info("tray icon has not reached a tray host; making it again");
  g_object_unref(app.tray);
  make_indicator(app, dog.icon_dir);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void build_tray(Application& app, std::string page) {
  // The tray library uses the session bus as soon as it exists: it is taken first.
  GError* error = nullptr;
  // The reference is kept: the connection must stay for the life of the process.
  if (g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error) == nullptr) {
    spdlog::error("no session bus: {}", error->message);
    g_error_free(error);
  }
  auto* handler = new TrayHandler{app, std::move(page)};  // lives as long as the tray
  app.tray_menu = gtk_menu_new();
  GtkWidget* quit = gtk_menu_item_new_with_label("Quit");
  app.open_item = gtk_menu_item_new_with_label("Open");
  gtk_menu_shell_append(GTK_MENU_SHELL(app.tray_menu), quit);
  gtk_menu_shell_append(GTK_MENU_SHELL(app.tray_menu), app.open_item);
  g_signal_connect(quit, "activate", G_CALLBACK(on_quit), handler);
  g_signal_connect(app.open_item, "activate", G_CALLBACK(on_open), handler);
  gtk_widget_show_all(app.tray_menu);
  g_object_ref_sink(app.tray_menu);

  const auto icon_dir = write_icon();
  make_indicator(app, icon_dir);
  wait_for_tray_host(app);
  g_timeout_add_seconds(static_cast<guint>(kTrayWatchdog.count()), on_watchdog, new Watchdog{app, icon_dir});
}

void on_tray_event(Application& app, const std::string& page, TrayEvent event) {
  switch (event) {
    case TrayEvent::Open:
    case TrayEvent::Activate:
      open_main_window(app, page);
      return;
    case TrayEvent::Quit:
      if (app.tray != nullptr) {
        app_indicator_set_status(app.tray, APP_INDICATOR_STATUS_PASSIVE);
        g_object_unref(app.tray);
        app.tray = nullptr;
      }
      if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
      }
      exit_now(EXIT_SUCCESS);
  }
}

}  // namespace tovrin::ui
