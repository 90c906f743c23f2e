// InitAllScales: queues one InitScales per configured entry. One-way.
#pragma once

#include "server/actors/scales/init_scales.hpp"

namespace tovrin::server::scales {

struct InitAllScales {
  bool force = false;
};

}  // namespace tovrin::server::scales
