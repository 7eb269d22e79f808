// SPDX-License-Identifier: GPL-3.0-or-later

// Keeping a canvas's drawing when the widget changes size or screen.

#include "platform/drawing/canvas.h"

#include <QPainter>

#include <cmath>

namespace platform {

namespace {
// Device pixels a side past which no tile is made: no screen has a scale of
// 32 device pixels to a pixel, and 64 such tiles fill a quarter of a gigabyte.
constexpr double largestTileSide = 32 * Tiles::side;
} // namespace

// Every Resize of the window draws the chart anew, so that what must survive
// a new size is mostly the window's printed lines: a few tiles in its top
// left corner, copied out as one picture and back into the new tiles.
void Canvas::fit(bool keepDrawing)
{
    const qreal ratio = devicePixelRatioF();
    if (fitted == size() && fittedRatio == ratio)
        return;
    if (keepDrawing && drawable)
        render();
    QRect drawn;
    for (int row = 0; !tiles.isEmpty() && row < tiles.rows(); ++row)
        for (int column = 0; column < tiles.columns(); ++column)
            if (tiles.isDrawn(column, row))
                drawn |= tiles.tileRect(column, row);
    // From the top left corner, where a picture lies at whole device pixels at any ratio.
    QImage kept;
    if (keepDrawing && drawable && !drawn.isEmpty())
        kept = picture(QRect(QPoint(0, 0), drawn.bottomRight()) & rect());
    reused = Reused();
    image = QImage();
    marks.clear();
    marked = QRect();
    fitted = size();
    drawable = ratio > 0 && Tiles::side * ratio <= largestTileSide;
    // Qt repaints what a new size lays bare, and all of a widget on a new
    // screen; a drawing not kept must go from where it was shown.
    if (ratio != fittedRatio) {
        fittedRatio = ratio;
        update();
    } else if (kept.isNull()) {
        update(drawn);
    }
    keepDrawing && !kept.isNull() ? tiles.resize(fitted) : tiles.reset(fitted);
    if (!kept.isNull())
        restore(kept);
}

QImage Canvas::picture(const QRect &area)
{
    QImage picture = deviceImage(area.size(), fittedRatio);
    if (picture.isNull())
        return picture;
    picture.fill(background);
    QPainter copy(&picture);
    copy.translate(-area.topLeft());
    showPart(copy, area);
    return picture;
}

// The picture lies at the top left corner, scaled as the screen's pixels are
// should they have changed; the drawn tiles are those that Tiles::resize()
// kept, blank where the picture does not reach.
void Canvas::restore(const QImage &picture)
{
    QRect drawn;
    for (int row = 0; row < tiles.rows(); ++row)
        for (int column = 0; column < tiles.columns(); ++column)
            if (tiles.isDrawn(column, row))
                drawn |= QRect(column, row, 1, 1);
    if (drawn.isEmpty())
        return;
    if (!hold(drawn))
        return dropDrawing();
    const QSize logical = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
    QImage scaled = picture;
    if (picture.devicePixelRatio() != fittedRatio) {
        scaled = deviceImage(logical, fittedRatio);
        if (scaled.isNull())
            return dropDrawing();
        QPainter(&scaled).drawImage(QRect(QPoint(0, 0), logical), picture);
    }
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), (drawn.bottomRight() + QPoint(1, 1)) * Tiles::side), background);
    painter.drawImage(QPoint(0, 0), scaled);
}

} // namespace platform
