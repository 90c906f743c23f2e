// Allocator settings of the headless back end. It serves bursts of requests (a poll of
// a hundred states holds a few hundred kilobytes while it runs); freed memory goes back
// to the system at once, so that between bursts the process holds its idle set only.
#include <mimalloc.h>

namespace {

const bool kTuned = [] {
  mi_option_set(mi_option_decommit_delay, 0);
  return true;
}();

}  // namespace
