// SPDX-License-Identifier: GPL-3.0-or-later

// Colour values as shown, their contrast, and plot colours that read on white.

#include "platform/drawing/color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {
std::uint32_t channel(std::uint32_t rgb, int shift)
{
    return (rgb >> shift) & 0xFF;
}

// The light that each of the 256 levels of a channel gives, once: every plot asks.
const std::array<double, 256> &linearLevels()
{
    static const std::array<double, 256> levels = [] {
        std::array<double, 256> table{};
        for (size_t value = 0; value < table.size(); ++value) {
            const double c = double(value) / 255.0;
            table[value] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return levels;
}

double luminance(std::uint32_t rgb)
{
    const auto &linear = linearLevels();
    return 0.2126 * linear[channel(rgb, 16)] + 0.7152 * linear[channel(rgb, 8)] + 0.0722 * linear[channel(rgb, 0)];
}

// A colour value keeps red in its low byte, 0xRRGGBB in its high one: the
// same swap goes either way.
std::uint32_t swapRedAndBlue(std::uint32_t value)
{
    return channel(value, 0) << 16 | channel(value, 8) << 8 | channel(value, 16);
}

std::uint32_t scaled(std::uint32_t rgb, int numerator, int denominator)
{
    const auto part = [&](int shift) { return channel(rgb, shift) * std::uint32_t(numerator) / std::uint32_t(denominator); };
    return part(16) << 16 | part(8) << 8 | part(0);
}
} // namespace

std::uint32_t shownRgb(Color color)
{
    const std::uint32_t rgb = swapRedAndBlue(std::uint32_t(color));
    if (color >= 0 && color <= 0xFFFFFF)
        return rgb;
    return scaled(rgb, 160, 255);
}

double contrast(std::uint32_t rgb1, std::uint32_t rgb2)
{
    const double a = luminance(rgb1), b = luminance(rgb2);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Color visibleOnWhite(Color color)
{
    std::uint32_t rgb = shownRgb(color);
    if (contrast(rgb, 0xFFFFFF) < 3) {
        // The lightest of the colours that scale every channel alike: the
        // ratio of red to green to blue, and so the hue, stays.
        int low = 0, high = 256;
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            (contrast(scaled(rgb, middle, 256), 0xFFFFFF) >= 3 ? low : high) = middle;
        }
        rgb = scaled(rgb, low, 256);
    }
    return Color(swapRedAndBlue(rgb));
}

} // namespace platform
