// SPDX-License-Identifier: GPL-3.0-or-later

// The marker of a found extreme: a red point with its value.

#include "app/form1.h"
#include "chart/geometry.h"

using namespace platform;

void Form1::sort1()
{
    Picture1.setDrawWidth(5);
    if (oneDim == True)
        markExtreme(geometry::oneDimX(pos));
    Picture1.setDrawWidth(1);
}

void Form1::sort2()
{
    Picture1.setDrawWidth(5);
    if (twoDim == True)
        markExtreme(geometry::twoDimX(pos));
    Picture1.setDrawWidth(1);
}

// Marks whichever extreme the last search found, at the chart x of its slot.
void Form1::markExtreme(Number x)
{
    for (const auto &[flag, value] : {std::pair{markMin, vmin}, std::pair{markMax, vmax}}) {
        if (flag != True)
            continue;
        curX = x;
        curY = value;
        Picture1.PSet(curX, curY, Red);
        Picture1.setForeColor(Red);
        Picture1.setFontBold(true);
        Picture1.setFontSize(14);
        Picture1.Print({value});
        Picture1.setForeColor(Black);
        Picture1.setFontBold(false);
        Picture1.setFontSize(10);
    }
}
