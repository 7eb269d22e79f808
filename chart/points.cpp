// SPDX-License-Identifier: GPL-3.0-or-later

// The plotted points as the keyboard cursor and assistive technology know them.

#include "app/form1.h"
#include "chart/geometry.h"

#include <string>

using platform::spokenNumber;

// The slots of the active exercise at their chart places, as the keyboard
// cursor and assistive technology know them once they are plotted: a line
// of ten, or a grid printed ten to a line. The value comes first, as it is
// what the pupil listens for at each step, and the place is as short as it
// stays clear: the task has said how many there are. A comma is a pause,
// not a word.
std::vector<platform::ChartPoint> Form1::chartPoints() const
{
    std::vector<platform::ChartPoint> points;
    const auto point = [&points](double x, double value, int line, int column, std::string where) {
        points.push_back({x, value, spokenNumber(value) + ", " + where, line, column, where});
    };
    if (oneDim == True)
        for (int s = 1; s <= 10; ++s)
            point(geometry::oneDimX(s), arr1(s), 0, s - 1, "точка " + std::to_string(s));
    if (twoDim == True)
        for (int j = 1; j <= 10; ++j)
            for (int i = 1; i <= 10; ++i)
                point(geometry::twoDimX(10 * (j - 1) + i), arr2(i, j), j - 1, i - 1,
                      "строка " + std::to_string(j) + ", столбец " + std::to_string(i));
    return points;
}
