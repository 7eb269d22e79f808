// SPDX-License-Identifier: GPL-3.0-or-later

// Revealing the true answers: "Проверка", "MIN" and "MAX".

#include "app/form1.h"

using namespace platform;

// Label3_Click() uncovers the two buttons. Each button searches first, since printResult() is
// handed the value just found, then prints it on the form and redraws: Graf() and sort1() for one
// dimension, sort2() alone for two.
void Form1::Label3_Click()
{
    Command5.setVisible(true);
    Command6.setVisible(true);
}

void Form1::Command5_Click()
{
    if (oneDim == True) {
        searchMin();
        printResult("min=", "Минимум", vmin);
        Graf();
        sort1();
    }
    if (twoDim == True) {
        searchMin();
        printResult("min=", "Минимум", vmin);
        sort2();
    }
}

void Form1::Command6_Click()
{
    if (oneDim == True) {
        searchMax();
        printResult("max=", "Максимум", vmax);
        Graf();
        sort1();
    }
    if (twoDim == True) {
        searchMax();
        printResult("max =", "Максимум", vmax);
        sort2();
    }
}

void Form1::printResult(const char *text, const char *said, Number value)
{
    Me.setForeColor(Red);
    Me.setFontSize(14);
    Me.Print({text, value});
    Me.announce(std::string(said) + ' ' + spokenNumber(value));
    Me.setForeColor(Black);
    Me.setFontSize(10);
}
