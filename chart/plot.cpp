#include "app/form1.h"

#include <cmath>

using namespace platform;

void Form1::Graf()
{
    if (twoDim == True) {
        flatten();
        plotSlots(100, 2);
    }
    if (oneDim == True)
        plotSlots(10, 20);
}

// Slot s goes to x = step * s - 100 - step, so slot 1 is always at the left edge.
void Form1::plotSlots(int last, int step)
{
    Picture1.setDrawWidth(4);
    pointColor = std::floor(double(Rnd()) * 100000000);
    const auto C = Color(std::lround(pointColor));
    curX = -100 - step;
    for (int s = 1; s <= last; ++s) {
        curX = curX + step;
        curY = arr1(s);
        Picture1.PSet(curX, curY, C);
        if (s < last && Check1.value() == 1) {
            nextX = curX + step;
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
