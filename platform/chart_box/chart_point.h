// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plotted point as the keyboard and assistive technology know it, and what is said of it.

#include <string>
#include <vector>

namespace platform {

// Its place in chart units (the value is its height), and where it is
// printed: its line and its place in the line, both from 0.
struct ChartPoint
{
    double x, y;
    int line = 0, column = 0;
};

// Whether the points lie on more than one printed line: a grid, not a list.
bool inGrid(const std::vector<ChartPoint> &points);

// What assistive technology calls a point: its value, which is what the
// pupil listens for at each step, and in a grid its row and column. In a
// single line the place is the point's place in the list, which a screen
// reader gives when asked: said at every step it doubled the time of a
// skim through the points.
std::string spokenName(const ChartPoint &point, bool inGrid);
// Where it is, in words alone.
std::string spokenPlace(const ChartPoint &point, bool inGrid);

} // namespace platform
