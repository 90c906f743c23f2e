// The page bridge: `window.tovrinShell` in every page served by the asset server,
//   invoke(command, args?) -> Promise   (answered by `handle_command`)
//   getVersion() -> Promise<string>     (answered by the shell itself)
// built on WebKit's script message handler with reply.
#pragma once

#include "ui/application.hpp"

#include <string>

namespace tovrin::ui {

// The script injected at document start.
std::string bridge_script();

// Registers the handler and the script on `content` for pages of `app.page`.
void install_page_bridge(Application& app, WebKitUserContentManager* content);

}  // namespace tovrin::ui
