// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A drawing surface in user coordinates, as the handlers draw and print on it.

#include "platform/drawing/color.h"
#include "platform/runtime.h"

#include <initializer_list>
#include <string>

namespace platform {

class Canvas;

enum LineEnd { NewLine, StayOnLine };

// One item of Print: a number prints as its number text and one blank.
class PrintItem
{
public:
    PrintItem(double number) : shown(numberText(number) + ' ') {}
    PrintItem(const char *text) : shown(text) {}
    const std::string &text() const { return shown; }

private:
    std::string shown;
};

// A surface whose drawing stays until Cls, in user coordinates, with a print
// position that PSet, Line and Print move.
class Surface
{
public:
    void Scale(double x1, double y1, double x2, double y2);
    void Cls();
    void PSet(double x, double y, Color color);
    void Line(double x1, double y1, double x2, double y2, Color color);
    // From the print position moved by (dx1, dy1) to that start moved by (dx2, dy2).
    void LineStep(double dx1, double dy1, double dx2, double dy2);
    void Print(std::initializer_list<PrintItem> items = {}, LineEnd end = NewLine);
    // Draws on a cleared surface what draw() draws, which must depend on
    // nothing but the surface's size, scale, pen, colour and font: drawn once
    // for them, it is copied afterwards, and draw() only moves the print
    // position as it did.
    template <typename Draw>
    void drawReused(Draw draw)
    {
        if (beginReuse()) {
            positionsOnly = true;
            draw();
            positionsOnly = false;
        } else {
            draw();
        }
        endReuse();
    }

    void setDrawWidth(int pixels);
    void setForeColor(Color color);
    void setFontSize(double points);
    void setFontBold(bool bold);
    int drawWidth() const;
    Color foreColor() const;
    double fontSize() const;
    bool fontBold() const;
    double currentX() const;
    double currentY() const;

protected:
    explicit Surface(Canvas *canvas) : canvas(canvas) {}
    struct Point
    {
        double x, y;
    };
    // The user point at a position on the surface, in logical pixels, and back.
    Point toUser(Point pixel) const;
    Point toPixel(double x, double y) const;

private:
    // Whether the drawing is copied in; endReuse() keeps it otherwise.
    bool beginReuse();
    void endReuse();
    std::string reuseKey() const;

    // It keeps the user scale too, so that it can place the points itself.
    Canvas *canvas;
    double printX = 0, printY = 0;
    int penWidth = 1;
    Color textColor = Black;
    bool positionsOnly = false;
};

} // namespace platform
