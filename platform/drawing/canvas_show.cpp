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

// Pixels are copied as they are kept, whole device pixels to whole device
// pixels: where the part's edge falls between two of them, as a chart's edge
// may at a fractional scale, Qt would stretch the copy by a fraction of a
// pixel, and round that stretch one way for an update clipped to many
// rectangles and another for a full redraw. The painter's clip keeps the
// copy within what it is asked to paint.
void Canvas::drawPart(QPainter &painter, const QRect &part)
{
    const qreal ratio = fittedRatio;
    const QRect shown = devicePart(part) & image.rect();
    if (wholePixels()) {
        // A saved painter state costs more than a small copy.
        painter.drawImage(QRectF(QPointF(shown.topLeft()) / ratio, QSizeF(shown.size()) / ratio), image, QRectF(shown));
        return;
    }
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(shown, image, shown);
    painter.restore();
}

// Each run of drawn tiles along a row reaches the screen in one copy: each
// copy costs far more than its pixels.
void Canvas::showPart(QPainter &painter, const QRect &area)
{
    tiles.cover(area, [&](const QRect &part, bool drawn) {
        if (drawn)
            drawPart(painter, part);
        else
            painter.fillRect(part, background);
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
// Updating the whole chart instead made a rejected press 10× and "MIN"
// 36× as slow at 4K on a real X server.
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
