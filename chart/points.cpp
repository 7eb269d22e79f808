// SPDX-License-Identifier: GPL-3.0-or-later

// The plotted points as the keyboard cursor and assistive technology know them.

#include "app/form1.h"
#include "chart/geometry.h"

// The slots of the active exercise at their chart places once they are
// plotted: a line of ten, or a grid printed ten to a line.
std::vector<platform::ChartPoint> Form1::chartPoints() const
{
    std::vector<platform::ChartPoint> points;
    if (oneDim == True)
        for (int s = 1; s <= 10; ++s)
            points.push_back({geometry::oneDimX(s), arr1(s), 0, s - 1});
    if (twoDim == True)
        for (int j = 1; j <= 10; ++j)
            for (int i = 1; i <= 10; ++i)
                points.push_back({geometry::twoDimX(10 * (j - 1) + i), arr2(i, j), j - 1, i - 1});
    return points;
}
