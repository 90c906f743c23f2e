// Builds on the system's allocator (the sanitizers bring their own) have nothing to
// hand back by themselves.
#include "app/allocator.hpp"

namespace tovrin::app {

void return_freed_memory(Runtime&) {}

}  // namespace tovrin::app
