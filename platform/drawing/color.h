// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colour values as they are shown, and how well they read.

#include "platform/runtime.h"

#include <cstdint>

namespace platform {

// The colour shown for a colour value, as 0xRRGGBB: a value outside 0 to
// 0xFFFFFF (above it, or negative) shows as its low 24 bits, darkened.
std::uint32_t shownRgb(Color color);

// The contrast ratio of two colours given as 0xRRGGBB, from 1 to 21.
double contrast(std::uint32_t rgb1, std::uint32_t rgb2);

// A colour that a plot of this colour value can be seen in on the white
// chart, at 3:1 at least: its shown colour where that is dark enough, else
// that colour darkened, its hue kept. A 24-bit value.
Color visibleOnWhite(Color color);

} // namespace platform
