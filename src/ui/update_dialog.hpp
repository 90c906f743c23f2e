// The shell's side of the updater: the check in the background, and the confirmation
// dialog on the main thread.
#pragma once

namespace tovrin::ui {

// Starts the one update check of this run (nothing when the updater is off).
void start_update_check();

}  // namespace tovrin::ui
