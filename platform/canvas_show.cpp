// SPDX-License-Identifier: GPL-3.0-or-later

// Showing a canvas's drawing: painting exposed parts and updating what changed.

#include "platform/canvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

void Canvas::paintEvent(QPaintEvent *event)
{
    fit(true);
    // Drawing that lies wholly under other widgets is not painted until it shows.
    if (!marks.empty() && event->region().intersects(marked))
        render();
    QPainter screen(this);
    const qreal ratio = fittedRatio;
    const bool fromImage = !image.isNull();
    for (const QRect &area : event->region()) {
        tiles.cover(area & rect(), [&](const QRect &part, bool drawn) {
            if (!drawn) {
                screen.fillRect(part, background);
            } else if (fromImage) {
                // Runs of tiles that show the reused drawing, and of those that show their own.
                const int row = part.top() / Tiles::side, last = part.right() / Tiles::side;
                for (int column = part.left() / Tiles::side; column <= last; ++column) {
                    const bool reusedHere = slotAt(column, row) == fromReused;
                    const int first = column;
                    while (column < last && (slotAt(column + 1, row) == fromReused) == reusedHere)
                        ++column;
                    const QRect run = part & QRect(first * Tiles::side, part.top(), (column - first + 1) * Tiles::side,
                                                   part.height());
                    screen.drawImage(run, reusedHere ? reused.image : image,
                                     QRectF(QPointF(run.topLeft()) * ratio, QSizeF(run.size()) * ratio));
                }
            } else {
                for (int column = part.left() / Tiles::side; column <= part.right() / Tiles::side; ++column) {
                    const int row = part.top() / Tiles::side;
                    const QRect tile = tiles.tileRect(column, row), shown = tile & part;
                    QRect source;
                    const QImage &block = pixels.image(slotAt(column, row), &source);
                    screen.drawImage(shown, block,
                                     QRectF(QPointF(source.topLeft()) + QPointF(shown.topLeft() - tile.topLeft()) * ratio,
                                            QSizeF(shown.size()) * ratio));
                }
            }
        });
    }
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
