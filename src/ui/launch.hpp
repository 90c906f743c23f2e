// The desktop application's assembly and run.
#pragma once

#include "runtime/runtime.hpp"

#include <functional>

namespace tovrin::ui {

// Runs once on the main thread while the application is built, after the tray icon
// is created; it stops the process itself when the program cannot start.
using SetupHook = std::function<void()>;

// Picks the asset server's port ("failed to find unused port" stops the process),
// starts the asset server, creates the tray, runs `setup`, starts the update check on
// `runtime` and runs the event loop, which nothing but Quit ends. No window at start.
[[noreturn]] void launch(Runtime& runtime, SetupHook setup);

}  // namespace tovrin::ui
