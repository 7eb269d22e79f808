// SPDX-License-Identifier: GPL-3.0-or-later

// The axes of the chart box, with their ticks and labels.

#include "app/form1.h"

#include <cmath>

using namespace platform;

void Form1::Оси()
{
    Picture1.setVisible(true);
    Picture1.Cls();
    Picture1.setFontSize(10);
    // The same cross at the same size, in the same pen, colour and font, is
    // copied rather than drawn again.
    Picture1.drawReused([this] {
        Picture1.PSet(0, 0, Black);
        Picture1.LineStep(-100, 0, 200, 0);
        Picture1.PSet(0, 0, Black);
        Picture1.LineStep(0, -100, 0, 200);
        for (curX = -100; curX <= 100; curX += 2) {
            const bool longTick = 10 * std::floor(curX / 10) == curX;
            Picture1.PSet(curX, 0, Black);
            Picture1.LineStep(0, 0, 0, 2);
            if (longTick) {
                Picture1.LineStep(0, 0, 0, 3);
                if (curX != 0) {
                    // A white point only moves the print position to the label's corner.
                    Picture1.PSet(curX - 5, -5, White);
                    Picture1.Print({curX});
                }
            }
            Picture1.PSet(0, curX, Black);
            Picture1.LineStep(0, 0, -2, 0);
            if (longTick) {
                Picture1.LineStep(0, 0, -3, 0);
                if (curX != 0) {
                    Picture1.PSet(-15, curX + 5, White);
                    Picture1.Print({curX});
                }
            }
        }
    });
}
