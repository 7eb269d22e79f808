#include "app/form1.h"

#include <limits>

using namespace platform;

void Form1::Picture1_MouseDown(Integer Button, Integer, Single X, Single Y)
{
    if (errors < 4 && correct < 2 && oneDim == True && Button == 1)
        judge(X, Y, 20 * imin - 120, 20 * imax - 120);
    if (Button == 1 && twoDim == True)
        judge(X, Y, 2 * imin - 102, 2 * imax - 102);
    if (errors >= 4 || correct >= 2 || Button == 2) {
        Label3.setVisible(true);
        Label2.setCaption("Правильных ответов " + numberText(correct) + ".  Ошибок " + numberText(errors)
                          + "    Нажмите надпись 'Проверка'");
    }
}

// Accepts a press within one chart unit, edges included, of the expected
// minimum or maximum, which are plotted at minX and maxX.
void Form1::judge(Single X, Single Y, Number minX, Number maxX)
{
    Picture1.setDrawWidth(6);
    const bool onMin = vmin - 1 <= Y && Y <= vmin + 1 && minX - 1 <= X && X <= minX + 1;
    const bool onMax = vmax - 1 <= Y && Y <= vmax + 1 && maxX - 1 <= X && X <= maxX + 1;
    if (onMin || onMax) {
        Picture1.PSet(X, Y, Red);
        Label2.setCaption("Верно");
        correct = correct + 1;
        Image1.setVisible(true);
        Image2.setVisible(false);
    } else {
        Graf();
        Picture1.setDrawWidth(6);
        Picture1.PSet(X, Y, Blue);
        Label2.setCaption("Ошибка");
        // A two-dimensional series never closes; the count stops at the top of its 16 bits.
        if (errors < std::numeric_limits<Integer>::max())
            errors = Integer(errors + 1);
        Image2.setVisible(true);
        Image1.setVisible(false);
    }
    Picture1.setDrawWidth(1);
}
