// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plotted point as the keyboard and assistive technology know it.

#include <string>

namespace platform {

// Its place in chart units, what it is called (its value, then where it
// is), where it is as words alone, and where it is printed: its line and
// its place in the line, both from 0.
struct ChartPoint
{
    double x, y;
    std::string name;
    int line = 0, column = 0;
    std::string where = {};
};

} // namespace platform
