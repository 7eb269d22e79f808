// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests need to see and press the window as a pupil does.

#include "app/form1.h"
#include "chart/geometry.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <string>

// Shows the window with the client size given in pixels and waits for its layout.
inline void showAt(Form1 &form, int width, int height)
{
    form.Me.widget()->resize(width, height);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(form.Me.widget()));
}

// The window at the size most cases use: a chart box of 600 × 600 pixels,
// three pixels to a chart unit.
inline void showChart600(Form1 &form)
{
    showAt(form, 1000, 600);
}

constexpr QRgb red = 0xFF0000, blue = 0x0000FF, black = 0x000000;

// The pixel in the chart box that shows chart point (x, y).
inline QPoint chartPixel(const Form1 &form, double x, double y)
{
    const QWidget *box = form.Picture1.widget();
    return {int(std::floor((x + 100) * box->width() / 200)), int(std::floor((100 - y) * box->height() / 200))};
}

// What a widget shows, one pixel per logical pixel whatever the screen's
// device-pixel ratio: everything is drawn in whole logical pixels.
inline QImage logicalImage(QWidget *widget)
{
    QImage image = widget->grab().toImage();
    if (image.devicePixelRatio() != 1)
        image = image.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(1);
    return image;
}

// The window's own surface, with the chart box out of the way.
inline QImage windowImage(Form1 &form)
{
    form.Picture1.setVisible(false);
    return logicalImage(form.Me.widget());
}

inline QRgb windowBackground(const Form1 &form)
{
    return form.Me.widget()->palette().color(QPalette::Window).rgb();
}

inline QImage chartImage(const Form1 &form)
{
    return logicalImage(form.Picture1.widget());
}

inline QRgb chartColor(const Form1 &form, double x, double y)
{
    return chartImage(form).pixel(chartPixel(form, x, y)) & 0xFFFFFF;
}

// Whether any pixel in the rectangle between the two points is one of
// which test(rgb) holds.
template <typename Test>
bool anyPixelBetween(const QImage &image, QPoint a, QPoint b, Test test)
{
    for (int x = std::min(a.x(), b.x()); x <= std::max(a.x(), b.x()); ++x)
        for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y)
            if (test(image.pixel(x, y) & 0xFFFFFF))
                return true;
    return false;
}

// Whether any pixel there differs from the background.
inline bool inkBetween(const QImage &image, QPoint a, QPoint b, QRgb background = 0xFFFFFF)
{
    return anyPixelBetween(image, a, b, [&](QRgb rgb) { return rgb != (background & 0xFFFFFF); });
}

// What Label2 shows when a series ends.
inline std::string scoreLine(int correct, int errors)
{
    return "Правильных ответов  " + std::to_string(correct) + ".  Ошибок  " + std::to_string(errors)
           + "    Нажмите надпись 'Проверка'";
}

inline void click(const platform::Control &control)
{
    QTest::mouseClick(control.widget(), Qt::LeftButton);
}

// A window whose random draws are the same in every test case.
struct TestForm : Form1
{
    TestForm() { random.fix(1); }
};

inline void pressChart(Form1 &form, double x, double y, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(form.Picture1.widget(), button, {}, chartPixel(form, x, y));
    QTest::mouseRelease(form.Picture1.widget(), button, {}, chartPixel(form, x, y));
}


// A one-dimensional exercise of known values: its expected answers found by
// the program's own searches, its points plotted by "Точки".
inline void useValues(Form1 &form, const QList<float> &values)
{
    int slot = 0;
    for (float v : values)
        form.arr1(++slot) = v;
    form.oneDim = True;
    form.twoDim = False;
    form.мин();
    form.макс();
    click(form.Command4);
}

// A two-dimensional exercise whose grid value at (i, j) is given.
template <typename Value>
void useGrid(Form1 &form, Value value)
{
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 10; ++i)
            form.arr2(i, j) = value(i, j);
    form.oneDim = False;
    form.twoDim = True;
    form.мин();
    form.макс();
    click(form.Command4);
}

// Ten values for a row, a hundred for a grid, slot by slot.
inline void useSlots(Form1 &form, const QList<float> &values)
{
    if (values.size() == 100)
        useGrid(form, [&](int i, int j) { return values[10 * (j - 1) + i - 1]; });
    else
        useValues(form, values);
}

// Minimum -80 in slots 2 and 4, maximum 90 in slot 5.
inline void oneDimensional(Form1 &form)
{
    useValues(form, {50, -80, 70, -80, 90, -20, 30, -40, 10, 66});
}

// Minimum -70 in slot 37 = (7, 4), maximum 95 in slot 64 = (4, 7).
inline void twoDimensional(Form1 &form)
{
    useGrid(form, [](int i, int j) -> float {
        if (i == 7 && j == 4)
            return -70;
        if (i == 4 && j == 7)
            return 95;
        return float((i * 7 + j * 3) % 40);
    });
}

using geometry::oneDimX;
using geometry::twoDimX;
