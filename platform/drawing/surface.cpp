// SPDX-License-Identifier: GPL-3.0-or-later

// Drawing in user coordinates with a print position, over a canvas.

#include "platform/drawing/surface.h"
#include "platform/drawing/canvas.h"
#include "platform/drawing/color.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Turns drawing calls in user coordinates into pixel calls on a canvas, carrying a print position
// from one call to the next. Points go through toPixel() to be drawn, and Print() comes back
// through toUser() to learn where its text ended. With positionsOnly set, the position moves just
// the same but nothing is drawn.
QColor shown(Color color)
{
    return QColor::fromRgb(shownRgb(color));
}

// The pixel a point falls in, and its centre, where dots and lines are drawn.
QPointF pixelCentre(double x, double y)
{
    return {std::floor(x) + 0.5, std::floor(y) + 0.5};
}
} // namespace

Surface::Point Surface::toPixel(double x, double y) const
{
    const QPointF pixel = canvas->toPixel(x, y);
    return {pixel.x(), pixel.y()};
}

Surface::Point Surface::toUser(Point pixel) const
{
    const QPointF user = canvas->toUser({pixel.x, pixel.y});
    return {user.x(), user.y()};
}

void Surface::Scale(double x1, double y1, double x2, double y2)
{
    canvas->setUserScale({true, x1, y1, x2 - x1, y2 - y1});
}

void Surface::Cls()
{
    canvas->clear();
    // The scale stays, so 0, 0 need not be the top left corner here.
    printX = 0;
    printY = 0;
}

void Surface::PSet(double x, double y, Color color)
{
    printX = x;
    printY = y;
    if (positionsOnly)
        return;
    const Point pixel = toPixel(x, y);
    const int width = std::max(penWidth, 1);
    // An even width has its odd pixel to the left and above: at pixel 10, width 3 covers 9 to 11
    // and width 4 covers 8 to 11.
    const int left = int(std::floor(pixel.x)) - width / 2, top = int(std::floor(pixel.y)) - width / 2;
    canvas->dot(QPoint(left, top), width, shown(color));
}

void Surface::Line(double x1, double y1, double x2, double y2, Color color)
{
    printX = x2;
    printY = y2;
    if (positionsOnly)
        return;
    const Point a = toPixel(x1, y1), b = toPixel(x2, y2);
    canvas->line(pixelCentre(a.x, a.y), pixelCentre(b.x, b.y), penWidth, shown(color));
}

void Surface::LineStep(double dx1, double dy1, double dx2, double dy2)
{
    // The start counts from the print position, the end from that start: from 10, 10 a step of 5,
    // 0, 0, 20 draws 15, 10 to 15, 30.
    const double x1 = printX + dx1, y1 = printY + dy1;
    Line(x1, y1, x1 + dx2, y1 + dy2, textColor);
}

void Surface::Print(std::initializer_list<PrintItem> items, LineEnd end)
{
    for (const PrintItem &item : items) {
        const Canvas::Shaped &text = canvas->shape(QString::fromStdString(item.text()));
        const Point at = toPixel(printX, printY);
        const QPointF corner(std::floor(at.x), std::floor(at.y));
        if (!positionsOnly)
            canvas->print(corner, text, shown(textColor));
        printX = toUser({at.x + text.advance, at.y}).x;
    }
    if (end == NewLine) {
        const Point at = toPixel(printX, printY);
        printX = canvas->userScale().set ? canvas->userScale().left : 0;
        printY = toUser({at.x, at.y + canvas->shape(QString()).height}).y;
    }
}

std::string Surface::reuseKey() const
{
    const UserScale &scale = canvas->userScale();
    const double settings[] = {double(penWidth), double(textColor), double(scale.set), scale.left, scale.top,
                               scale.width, scale.height};
    return std::string(reinterpret_cast<const char *>(settings), sizeof settings);
}

// True means the kept drawing is back in place; after false, endReuse() may keep what was drawn in
// between.
bool Surface::beginReuse() { return canvas->beginReuse(reuseKey()); }
void Surface::endReuse() { canvas->endReuse(); }

void Surface::setDrawWidth(int pixels) { penWidth = pixels; }
void Surface::setForeColor(Color color) { textColor = color; }
void Surface::setFontSize(double points) { canvas->setFontSize(points); }
void Surface::setFontBold(bool bold) { canvas->setFontBold(bold); }
int Surface::drawWidth() const { return penWidth; }
Color Surface::foreColor() const { return textColor; }
double Surface::fontSize() const { return canvas->printFont().pointSizeF(); }
bool Surface::fontBold() const { return canvas->printFont().bold(); }
double Surface::currentX() const { return printX; }
double Surface::currentY() const { return printY; }

} // namespace platform
