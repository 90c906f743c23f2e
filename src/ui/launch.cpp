#include "ui/launch.hpp"

#include "platform/data_dir.hpp"
#include "ui/application.hpp"
#include "ui/assets/asset_server.hpp"
#include "ui/shell/description.hpp"
#include "ui/shell/port_picker.hpp"
#include "ui/shell/process_exit.hpp"
#include "ui/tray.hpp"
#include "ui/update_dialog.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace tovrin::ui {

namespace {

constexpr const char* kPortFile = "asset-port";

std::optional<std::uint16_t> read_port_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  unsigned port = 0;
  if (!(in >> port) || port == 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

void write_port_file(const std::filesystem::path& file, std::uint16_t port) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream(file) << port << "\n";
}

}  // namespace

void launch(Runtime& runtime, SetupHook setup) {
  // The toolkit; without a display the application cannot be built.
  if (!gtk_init_check(nullptr, nullptr)) {
    stop_process("Error while building application: cannot open display");
  }
  const std::string app_name(kDescription.product_name);
  g_set_application_name(app_name.c_str());

  std::optional<std::filesystem::path> storage_dir;
  if (auto data = platform::data_directory()) storage_dir = *data / kDescription.identifier;

  // The page's origin carries the port, and its local storage belongs to the origin:
  // the port of the last start is taken again while it is free.
  PortSources sources;
  if (storage_dir) sources.preferred = read_port_file(*storage_dir / kPortFile);
  auto port = pick_unused_port(sources);
  if (!port) stop_process(port.error().to_string());
  if (storage_dir) write_port_file(*storage_dir / kPortFile, port.value());
  const std::string page = "http://localhost:" + std::to_string(port.value()) + "/";

  static Application app{runtime, page};
  app.storage_dir = storage_dir;

  // Building the application: the asset server's thread, the tray icon, the set-up
  // hook, the update check.
  static AssetServer assets(embedded_assets(), port.value());
  build_tray(app, page);
  setup();
  start_update_check();

  // Closing the last window does not end the loop; only Quit ends the process.
  gtk_main();
  exit_now(0);
}

}  // namespace tovrin::ui
