// SPDX-License-Identifier: GPL-3.0-or-later

// Showing a canvas's drawing: painting exposed parts and updating what changed.

#include "platform/drawing/canvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <cmath>

namespace platform {

namespace {
// Past this many device pixels a window's pixels no longer stay in the
// cache, and filling whole rows at once is worth painting the blank parts
// of the canvas on top twice and painting beneath it at all.
constexpr qint64 wholeRowsFrom = 1600 * 1600;

// The area less the hole, a rectangle within it: the rows above and below
// the hole, and its two sides; some may be empty.
std::array<QRect, 4> around(const QRect &area, const QRect &hole)
{
    return {QRect(area.left(), area.top(), area.width(), hole.top() - area.top()),
            QRect(area.left(), hole.bottom() + 1, area.width(), area.bottom() - hole.bottom()),
            QRect(area.left(), hole.top(), hole.left() - area.left(), hole.height()),
            QRect(hole.right() + 1, hole.top(), area.right() - hole.right(), hole.height())};
}
} // namespace

void Canvas::paintBlankOf(Canvas *onTop)
{
    above = onTop;
    // Painted alone, as grab() does, a widget that is not opaque is filled
    // with its palette's window colour.
    QPalette palette = onTop->palette();
    palette.setColor(QPalette::Window, onTop->background);
    onTop->setPalette(palette);
    shareBlank();
}

// Only a large window gains, and only at a whole number of device pixels to
// a pixel, where the two canvases meet exactly; else each paints all of
// itself, and the one on top stays opaque, so that Qt paints nothing beneath it.
void Canvas::shareBlank()
{
    if (!above)
        return;
    const qreal ratio = devicePixelRatioF();
    const bool share = ratio == std::floor(ratio) && qint64(width() * ratio) * qint64(height() * ratio) > wholeRowsFrom;
    // Qt paints beneath a widget that is not opaque.
    above->setAttribute(Qt::WA_OpaquePaintEvent, !share);
}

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
    QRect over; // where the canvas on this one lies
    if (above && above->isVisible()) {
        over = above->geometry() & rect();
        above->prepareToShow(region.translated(-above->pos()) & above->rect());
    }
    prepareToShow(over.isEmpty() ? region : region - over);
    QPainter screen(this);
    // Qt leaves an opaque canvas on top out of the region: only one whose
    // blank parts this one paints lies within it.
    for (const QRect &area : region) {
        const QRect inside = area & rect();
        if (!inside.intersects(over)) {
            showOwn(screen, inside, !blankPaintedBelow());
            continue;
        }
        for (int top = inside.top(); top <= inside.bottom(); top = (top / Tiles::side + 1) * Tiles::side) {
            const QRect band = inside & QRect(inside.left(), top, inside.width(), Tiles::side - top % Tiles::side);
            const QRect under = band & over;
            if (under.isEmpty()) {
                showOwn(screen, band, true);
                continue;
            }
            const bool wholeRows = band.width() == width();
            if (wholeRows)
                screen.fillRect(band, background);
            for (const QRect &part : around(band, under))
                if (!part.isEmpty())
                    showOwn(screen, part, !wholeRows);
            above->tiles.cover(under.translated(-above->pos()), [&](const QRect &part, bool drawn) {
                if (!drawn)
                    screen.fillRect(part.translated(above->pos()), above->background);
            });
        }
    }
}

void Canvas::showOwn(QPainter &screen, const QRect &area, bool fillBlank)
{
    const qreal ratio = fittedRatio;
    tiles.cover(area, [&](const QRect &part, bool drawn) {
        if (!drawn) {
            if (fillBlank)
                screen.fillRect(part, background);
            return;
        }
        const int row = part.top() / Tiles::side, last = part.right() / Tiles::side;
        for (int column = part.left() / Tiles::side; column <= last; ++column) {
            const int slot = slotAt(column, row);
            if (slot < 0) {
                // A run of tiles that the image of the whole drawing holds, or that of the reused one.
                const int first = column;
                while (column < last && slotAt(column + 1, row) == slot)
                    ++column;
                const QRect run = part & QRect(first * Tiles::side, part.top(), (column - first + 1) * Tiles::side,
                                               part.height());
                screen.drawImage(run, slot == fromReused ? reused.image : image,
                                 QRectF(QPointF(run.topLeft()) * ratio, QSizeF(run.size()) * ratio));
                continue;
            }
            const QRect tile = tiles.tileRect(column, row), shown = tile & part;
            QRect source;
            const QImage &block = pixels.image(slot, &source);
            screen.drawImage(shown, block,
                             QRectF(QPointF(source.topLeft()) + QPointF(shown.topLeft() - tile.topLeft()) * ratio,
                                    QSizeF(shown.size()) * ratio));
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
