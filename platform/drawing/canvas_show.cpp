// SPDX-License-Identifier: GPL-3.0-or-later

// Showing a canvas's drawing: painting exposed parts and updating what changed.

#include "platform/drawing/canvas.h"

#include <QPaintEvent>
#include <QPainter>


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

// The part may run on over the tiles right of this one that lie beside it
// in its block, or in the image that holds it. Its pixels are copied as they
// are kept, whole device pixels to whole device pixels: where its edge falls
// between two of them, as a chart's edge may at a fractional scale, Qt would
// stretch the copy by a fraction of a pixel, and round that stretch one way
// for an update clipped to many rectangles and another for a full redraw.
// The painter's clip keeps the copy within what it is asked to paint.
void Canvas::drawTile(QPainter &painter, const QRect &part, int column, int row)
{
    const qreal ratio = fittedRatio;
    const QRect target = QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio).toAlignedRect();
    const int slot = slotAt(column, row);
    QRect source;
    const QImage *from = &image;
    if (slot < 0) {
        if (slot == fromReused)
            from = &reused.image;
        source = target;
    } else {
        from = &pixels.image(slot, &source);
        source = QRect(source.topLeft() + target.topLeft() - devicePart(column, row).topLeft(), target.size());
    }
    const QRect shown = source & from->rect();
    if (wholePixels()) {
        // A saved painter state costs more than a small copy.
        const QRect to = shown.translated(target.topLeft() - source.topLeft());
        painter.drawImage(QRectF(QPointF(to.topLeft()) / ratio, QSizeF(to.size()) / ratio), *from, QRectF(shown));
        return;
    }
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(shown.translated(target.topLeft() - source.topLeft()), *from, shown);
    painter.restore();
}

// Each run of drawn tiles that lie side by side where they are kept reaches
// the screen in one copy: each copy costs far more than its pixels.
void Canvas::showPart(QPainter &screen, const QRect &area)
{
    tiles.cover(area, [&](const QRect &part, bool drawn) {
        if (!drawn) {
            screen.fillRect(part, background);
            return;
        }
        const int row = part.top() / Tiles::side, last = part.right() / Tiles::side;
        for (int column = part.left() / Tiles::side; column <= last; ++column) {
            const int first = column;
            const auto beside = [&](int slot, int next) { return slot < 0 ? next == slot : pixels.adjacent(slot, next); };
            while (column < last && beside(slotAt(column, row), slotAt(column + 1, row)))
                ++column;
            drawTile(screen, part & QRect(first * Tiles::side, part.top(), (column - first + 1) * Tiles::side, part.height()),
                     first, row);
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

// Everything drawn in one handler is shown at once: many small update()
// calls would make the widget's dirty region slow to grow. The changed
// tiles come in Qt's own order of a region, so each is appended to it.
void Canvas::updateChanged()
{
    updateScheduled = false;
    // A chart's drawing is painted now rather than when shown: on a real X
    // server the window waits for the server to take the last frame before
    // it paints again, and this need not wait. The window's own printed
    // lines mostly lie under the chart, and are painted only if they show.
    if (extent == WholeWidget) {
        fit(true);
        render();
    }
    QRegion changed;
    for (const QRect &part : tiles.takeChanged())
        changed += part;
    if (!changed.isEmpty())
        update(changed);
}

} // namespace platform
