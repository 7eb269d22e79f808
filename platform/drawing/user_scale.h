// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a surface's user units fall on its widget, in logical pixels.

#include <QPointF>
#include <QSize>

#include <algorithm>

namespace platform {

constexpr double twipsPerPixel = 15;

// Twips until a scale is set; a scale stretches with the widget. A widget
// of no width or height (a chart box in a window too narrow for it) maps as
// one of a single pixel, so that every position stays a number.
struct UserScale
{
    bool set = false;
    double left = 0, top = 0, width = 1, height = 1;

    QPointF toPixel(double x, double y, QSize size) const
    {
        if (!set)
            return {x / twipsPerPixel, y / twipsPerPixel};
        return {(x - left) * std::max(size.width(), 1) / width, (y - top) * std::max(size.height(), 1) / height};
    }
    QPointF toUser(QPointF pixel, QSize size) const
    {
        if (!set)
            return pixel * twipsPerPixel;
        return {left + pixel.x() * width / std::max(size.width(), 1),
                top + pixel.y() * height / std::max(size.height(), 1)};
    }
};

} // namespace platform
