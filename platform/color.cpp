#include "platform/color.h"

namespace platform {

std::uint32_t shownRgb(Color color)
{
    const std::uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    if (color >= 0 && color <= 0xFFFFFF)
        return red << 16 | green << 8 | blue;
    // Outside 24 bits: the low 24 bits, darkened so that the plot always
    // stands out on the white chart.
    return (red * 160 / 255) << 16 | (green * 160 / 255) << 8 | (blue * 160 / 255);
}

} // namespace platform
