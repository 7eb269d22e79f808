// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plotted point as the keyboard and assistive technology know it.

#include <string>

namespace platform {

// Its place in chart units and what it is called.
struct ChartPoint
{
    double x, y;
    std::string name;
};

} // namespace platform
