// SPDX-License-Identifier: GPL-3.0-or-later
// The words for a plotted point, made from its value and place.

#include "platform/chart_box/chart_point.h"
#include "platform/runtime.h"

#include <algorithm>

namespace platform {

bool inGrid(const std::vector<ChartPoint> &points)
{
    return std::any_of(points.cbegin(), points.cend(), [](const ChartPoint &point) { return point.line > 0; });
}

// A comma is a pause, not a word.
std::string spokenName(const ChartPoint &point, bool inGrid)
{
    const std::string value = spokenNumber(point.y);
    return inGrid ? value + ", " + spokenPlace(point, true) : value;
}

std::string spokenPlace(const ChartPoint &point, bool inGrid)
{
    if (!inGrid)
        return "точка " + std::to_string(point.column + 1);
    return "строка " + std::to_string(point.line + 1) + ", столбец " + std::to_string(point.column + 1);
}

} // namespace platform
