// SPDX-License-Identifier: GPL-3.0-or-later

// Showing a canvas's drawing: painting exposed parts and updating what changed.

#include "platform/drawing/canvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace platform {

void Canvas::prepareToShow(const QRegion &region)
{
    fit(true);
    // Drawing that lies wholly under other widgets is not painted until it shows.
    if (!marks.empty() && region.intersects(marked))
        render();
}

void Canvas::paintEvent(QPaintEvent *event)
{
    const QRegion region = event->region();
    prepareToShow(region);
    QPainter screen(this);
    if (!screen.isActive())
        return;
    for (const QRect &area : region)
        showPart(screen, area & rect());
}

void Canvas::drawTile(QPainter &painter, const QRect &part, int column, int row)
{
    const qreal ratio = fittedRatio;
    const int slot = slotAt(column, row);
    if (slot < 0) {
        painter.drawImage(part, slot == fromReused ? reused.image : image,
                          QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        return;
    }
    QRect source;
    const QImage &block = pixels.image(slot, &source);
    painter.drawImage(part, block,
                      QRectF(QPointF(source.topLeft()) + QPointF(part.topLeft() - tiles.tileRect(column, row).topLeft()) * ratio,
                             QSizeF(part.size()) * ratio));
}

void Canvas::showPart(QPainter &screen, const QRect &area)
{
    const qreal ratio = fittedRatio;
    tiles.cover(area, [&](const QRect &part, bool drawn) {
        if (!drawn) {
            screen.fillRect(part, background);
            return;
        }
        const int row = part.top() / Tiles::side, last = part.right() / Tiles::side;
        for (int column = part.left() / Tiles::side; column <= last; ++column) {
            const int slot = slotAt(column, row), first = column;
            if (slot < 0) {
                // A run of tiles that the image of the whole drawing holds, or that of the reused one.
                while (column < last && slotAt(column + 1, row) == slot)
                    ++column;
            } else {
                while (column < last && slotAt(column + 1, row) >= 0)
                    ++column;
            }
            const QRect run = part & QRect(first * Tiles::side, part.top(), (column - first + 1) * Tiles::side,
                                           part.height());
            if (slot < 0 || column == first) {
                drawTile(screen, run, first, row);
                continue;
            }
            // Tiles held apart, side by side in one row of pixels: each copy
            // to the screen costs far more than its pixels.
            const int side = pixels.deviceSide();
            const int top = int(std::floor((run.top() - row * Tiles::side) * ratio));
            const int height = std::min(side, int(std::ceil((run.bottom() + 1 - row * Tiles::side) * ratio))) - top;
            const QSize needed((column - first + 1) * side, height);
            if (sideBySide.width() < needed.width() || sideBySide.height() < needed.height())
                sideBySide = QImage(needed.expandedTo(sideBySide.size()), QImage::Format_RGB32);
            if (sideBySide.isNull()) {
                for (int k = first; k <= column; ++k)
                    drawTile(screen, run & tiles.tileRect(k, row), k, row);
                continue;
            }
            for (int k = first; k <= column; ++k)
                copyTile(pixels.bits(slotAt(k, row)) + qsizetype(top) * pixels.bytesPerLine(), pixels.bytesPerLine(),
                         sideBySide.scanLine(0) + qsizetype(k - first) * side * 4, sideBySide.bytesPerLine(),
                         QSize(side, height));
            screen.drawImage(run, sideBySide,
                             QRectF(QPointF((run.left() - first * Tiles::side) * ratio, (run.top() - row * Tiles::side) * ratio - top),
                                    QSizeF(run.size()) * ratio));
        }
    });
}

void Canvas::scheduleUpdate()
{
    if (updateScheduled)
        return;
    updateScheduled = true;
    QMetaObject::invokeMethod(this, &Canvas::updateChanged, Qt::QueuedConnection);
}

// Everything drawn in one handler is shown at once, as a few rectangles: many
// small update() calls would make the widget's dirty region slow to grow.
void Canvas::updateChanged()
{
    updateScheduled = false;
    QRegion changed;
    for (const QRect &part : tiles.takeChanged())
        changed += part;
    update(changed);
}

} // namespace platform
