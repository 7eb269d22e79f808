// SPDX-License-Identifier: GPL-3.0-or-later
// The window's wiring, Load and Resize.

#include "app/form1.h"

#include <algorithm>

Form1::Form1()
{
    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    Command3.onClick([this] { Command3_Click(); });
    Command4.onClick([this] { Command4_Click(); });
    Command5.onClick([this] { Command5_Click(); });
    Command6.onClick([this] { Command6_Click(); });
    Check1.onClick([this] { Check1_Click(); });
    Label3.onClick([this] { Label3_Click(); });
    Label3.leadsTo(Command5);
    Picture1.onMouseDown([this](Integer button, Integer shift, Single x, Single y) {
        Picture1_MouseDown(button, shift, x, y);
    });
    Me.onResize([this] { Form_Resize(); });
    // No smaller than the column of labels, pictures and buttons that Resize
    // anchors to the right and bottom edges: 5400 twips wide, with Label2
    // 8500 twips above the bottom.
    Me.setMinimumSize(5400, 8500);
    // Said, not shown: in words, since a minus sign may go unsaid, and with
    // no punctuation or Latin letters that speech would read out.
    Me.describe("Минимум и максимум массива");
    // The key's name in Cyrillic, so that the Russian voice says it in Russian.
    Picture1.describe("График",
                      "Оси от минус 100 до 100. Нажмите точку минимума и точку максимума. Клавиши подскажет эф один.",
                      "На графике нет точек. Создайте массив кнопкой Массив1 или Массив2.");
    // The task is said when it changes or a new exercise comes; a verdict or a score each time, as each is news.
    Label1.sayOnlyChanges();
    Image1.describe("Верно, большой палец вверх");
    Image2.describe("Ошибка, кукиш");
    // Until a handler writes them, the labels show their design names.
    Label1.describe("Задание");
    Label2.describe("Ответ");
    Command5.describe("Минимум");
    Command6.describe("Максимум");
    platform::setTabOrder({&Picture1, &Command1, &Command2, &Command3, &Check1, &Command4, &Command5, &Command6,
                           &Label3, &Command7});
    Form_Load();
}

void Form1::Form_Load()
{
    Picture1.Scale(-100, 100, 100, -100);
    oneDim = False;
    twoDim = False;
    Check1.setValue(0);
    Label3.setVisible(false);
    Command5.setVisible(false);
    Command6.setVisible(false);
    Image1.setVisible(false);
    Image2.setVisible(false);
}

void Form1::Form_Resize()
{
    const int SW = Me.scaleWidth(), SH = Me.scaleHeight();
    Command1.move(SW - 1600, SH - 750);
    Command2.move(SW - 3600, SH - 750);
    Command3.move(SW - 1600, SH - 3000);
    Command4.move(SW - 1600, SH - 3700);
    Command5.move(SW - 1600, SH - 1550);
    Command6.move(SW - 3600, SH - 1550);
    Command7.move(SW - 1600, SH - 4400);
    Check1.move(SW - 3600, SH - 3000);
    Label1.move(SW - 5400, SH - 6000);
    Label2.move(SW - 5400, SH - 8500);
    Label3.move(SW - 3800, SH - 2350);
    // A square of the client height (the outer height would push the strip
    // next to y = -100 below the window's bottom edge), never reaching under
    // the column that the labels and pictures keep from the right edge.
    const int side = std::min(SH, std::max(SW - 5400, 0));
    Picture1.resize(side, side);
    Image1.move(SW - 5400, SH - 5300);
    Image2.move(SW - 5400, SH - 5300);
    Picture1.Scale(-100, 100, 100, -100);
    Picture1.move(0, 0);
    Оси();
}
