// InitAllScales: queues one InitScales per configured entry. One-way.
#pragma once

#include "server/actors/scales/init_scales.hpp"

namespace tovrin {

struct InitAllScales {
  bool force = false;
};

}  // namespace tovrin
