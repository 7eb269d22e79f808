// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the exercise stands on the chart: every plot, marker and judgement
// reads its places from here, so that they always agree.
namespace geometry {

// The chart x of slot s: slot 1 at the left edge, then 20 units apart in a
// one-dimensional exercise and 2 units apart in a two-dimensional one.
constexpr double oneDimX(double s) { return 20 * s - 120; }
constexpr double twoDimX(double s) { return 2 * s - 102; }

// Whether a press at (x, y) lies within one chart unit of the point (px, py)
// on both axes, edges included.
constexpr bool onPoint(double x, double y, double px, double py)
{
    return px - 1 <= x && x <= px + 1 && py - 1 <= y && y <= py + 1;
}

} // namespace geometry
