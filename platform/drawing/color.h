// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colour values: what they are, how they are shown and how well they read.

#include <cstdint>

namespace platform {

// 24 bits with red in the low byte; a value above 0xFFFFFF is accepted too.
using Color = std::int32_t;
constexpr Color Black = 0;
constexpr Color Red = 255;
constexpr Color Blue = 0xFF0000;
constexpr Color White = 0xFFFFFF;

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
