// SPDX-License-Identifier: GPL-3.0-or-later

// The point plot of the active exercise, with its help lines.

#include "app/form1.h"
#include "chart/geometry.h"
#include "platform/drawing/color.h"

#include <cmath>

using namespace platform;

void Form1::Graf()
{
    if (twoDim == True) {
        flatten();
        plotSlots(100, geometry::twoDimX);
    }
    if (oneDim == True)
        plotSlots(10, geometry::oneDimX);
    Picture1.setPoints(chartPoints());
}

void Form1::plotSlots(int last, double (*slotX)(double))
{
    Picture1.setDrawWidth(4);
    pointColor = std::floor(double(Rnd()) * 100000000);
    // Too pale a colour is shown darker: a point that cannot be seen cannot be answered.
    const auto C = visibleOnWhite(Color(std::lround(pointColor)));
    for (int s = 1; s <= last; ++s) {
        curX = slotX(s);
        curY = arr1(s);
        Picture1.PSet(curX, curY, C);
        if (s < last && Check1.value() == 1) {
            nextX = slotX(s + 1);
            nextY = arr1(s + 1);
            Picture1.Line(curX, curY, nextX, nextY, C);
        }
    }
    Picture1.setDrawWidth(1);
}

// Slot 10 * (j - 1) + i receives arr2(i, j); pos ends at 100.
void Form1::flatten()
{
    pos = 0;
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 10; ++i) {
            pos = pos + 1;
            arr1(pos) = arr2(i, j);
        }
}
