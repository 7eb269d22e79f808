// SPDX-License-Identifier: GPL-3.0-or-later
// Judging each press on the chart and keeping the score.

#include "app/form1.h"
#include "chart/geometry.h"

#include <limits>

using namespace platform;

void Form1::Picture1_MouseDown(Integer Button, Integer, Single X, Single Y)
{
    if (errors < 4 && correct < 2 && oneDim == True && Button == 1)
        judge(X, Y, 10, geometry::oneDimX);
    if (Button == 1 && twoDim == True)
        judge(X, Y, 100, geometry::twoDimX);
    if (errors >= 4 || correct >= 2 || Button == 2) {
        Label3.setVisible(true);
        Picture1.judged(Verdict::score);
        Label2.setCaption("Правильных ответов " + numberText(correct) + ".  Ошибок " + numberText(errors)
                              + "    Нажмите надпись 'Проверка'",
                          "Правильных ответов" + numberText(correct) + ". Ошибок" + numberText(errors)
                              + ". Нажмите Проверка");
    }
}

void Form1::judge(Single X, Single Y, int last, double (*slotX)(double))
{
    Picture1.setDrawWidth(6);
    const bool onMin = onPointOf(vmin, X, Y, last, slotX), onMax = onPointOf(vmax, X, Y, last, slotX);
    if (onMin || onMax) {
        Picture1.PSet(X, Y, Red);
        Picture1.judged(Verdict::right);
        Label2.setCaption("Верно");
        // An extreme found again is still a right answer, but no second one:
        // only the other extreme can bring the count on. Where both are the
        // same value, the first press finds one and the next the other.
        if (onMin && minFound == False) {
            minFound = True;
            correct = correct + 1;
        } else if (onMax && maxFound == False) {
            maxFound = True;
            correct = correct + 1;
        }
        Image1.setVisible(true);
        Image2.setVisible(false);
    } else {
        Graf();
        Picture1.setDrawWidth(6);
        Picture1.PSet(X, Y, Blue);
        Picture1.judged(Verdict::wrong);
        Label2.setCaption("Ошибка");
        // A two-dimensional series never closes; the count stops at the top of its 16 bits.
        if (errors < std::numeric_limits<Integer>::max())
            errors = Integer(errors + 1);
        Image2.setVisible(true);
        Image1.setVisible(false);
    }
    Picture1.setDrawWidth(1);
}

// Whether the press lies on the plotted point of a slot that holds the
// value: where an extreme occurs more than once, every one of its points is
// a right answer, not only the slot that the search keeps.
bool Form1::onPointOf(Number value, Single X, Single Y, int last, double (*slotX)(double)) const
{
    for (int s = 1; s <= last; ++s)
        if (arr1(s) == value && geometry::onPoint(X, Y, slotX(s), arr1(s)))
            return true;
    return false;
}
