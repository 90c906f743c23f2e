// The allocator's share of running the headless back end.
#pragma once

#include "runtime/runtime.hpp"

namespace tovrin::app {

// Has every worker of `runtime` that has been quiet for the last quarter of a second hand its
// freed memory back to the system, the memory freed there by other threads included
// (which the allocator otherwise takes back only when that worker next allocates).
// Does nothing where the process runs on the system's own allocator.
void return_freed_memory(Runtime& runtime);

}  // namespace tovrin::app
