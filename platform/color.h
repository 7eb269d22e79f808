#pragma once

#include "platform/runtime.h"

#include <cstdint>

namespace platform {

// The colour shown for a colour value, as 0xRRGGBB.
std::uint32_t shownRgb(Color color);

} // namespace platform
