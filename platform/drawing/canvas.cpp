// SPDX-License-Identifier: GPL-3.0-or-later

// The kept drawing of a widget: marks, painted into its pixels when they are to be shown.

#include "platform/drawing/canvas.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
// Past this many device pixels a chart is kept as its drawn tiles only.
constexpr qint64 largestWholeChart = 1600 * 1600;
// Tiles are painted in bands of this many rows: a band's pixels are few
// enough to stay in the cache, and a long line is painted once per band.
constexpr int bandRows = 4;
} // namespace

Canvas::Canvas(QColor background, Extent extent, QWidget *parent)
    : QWidget(parent), background(background), extent(extent), textFont(QWidget::font()), fontKey(textFont.key())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

void Canvas::paint(QPainter &painter, const Mark &mark)
{
    const QColor ink = QColor::fromRgb(mark.ink);
    switch (mark.kind) {
    case Mark::Dot: {
        // A round dot width pixels across, row by row: the painter's own small
        // ellipses come out a pixel or two short.
        const int width = mark.width, left = int(mark.from.x()), top = int(mark.from.y());
        const double radius = width / 2.0;
        for (int row = 0; row < width; ++row) {
            const double dy = row + 0.5 - radius;
            const double half = std::sqrt(std::max(radius * radius - dy * dy, 0.0));
            const int first = int(std::ceil(radius - half - 0.5)), last = width - 1 - first;
            painter.fillRect(left + first, top + row, last - first + 1, 1, ink);
        }
        break;
    }
    case Mark::Line:
        painter.setPen(QPen(ink, mark.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(mark.from, mark.to);
        break;
    case Mark::Text:
        painter.setFont(mark.printed->font);
        painter.setPen(ink);
        painter.drawStaticText(mark.from, mark.printed->text);
        break;
    }
}

void Canvas::dot(QPoint corner, int width, QColor ink)
{
    add({Mark::Dot, ink.rgb(), width, corner, corner, QRect(corner, QSize(width, width)), {}});
}

// The pen reaches half its width beyond the line, and a round cap as far past its ends.
static double reachOf(int width)
{
    return width / 2.0 + 1;
}

void Canvas::line(QPointF from, QPointF to, int width, QColor ink)
{
    const double reach = reachOf(width);
    const QRect area = QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect();
    add({Mark::Line, ink.rgb(), width, from, to, area, {}});
}

void Canvas::print(QPointF corner, const Shaped &text, QColor ink)
{
    const QRect area = QRectF(corner, QSizeF(text.advance, text.height)).adjusted(-2, -2, 2, 2).toAlignedRect();
    add({Mark::Text, ink.rgb(), 0, corner, corner, area, Mark::Printed{text.text, textFont}});
}

void Canvas::add(Mark mark)
{
    if (fitted != size())
        fit(true);
    if (!drawable)
        return;
    if (mark.kind == Mark::Line)
        tiles.drawLine(mark.from, mark.to, reachOf(mark.width));
    else
        tiles.draw(mark.area);
    marked |= mark.area & rect();
    scheduleUpdate();
    marks.push_back(std::move(mark));
}

bool Canvas::tilesLineUp() const
{
    const double tileSide = Tiles::side * fittedRatio;
    return tileSide == std::floor(tileSide);
}

bool Canvas::whole() const
{
    return !tilesLineUp()
           || (extent == WholeWidget
               && qint64(fitted.width() * fittedRatio) * qint64(fitted.height() * fittedRatio) <= largestWholeChart);
}

QImage Canvas::deviceImage(QSize logical, qreal ratio)
{
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

QRect Canvas::devicePart(int column, int row) const
{
    const QRect logical = tiles.tileRect(column, row);
    return QRect(logical.topLeft() * fittedRatio, logical.size() * fittedRatio);
}

void Canvas::copyTile(const uchar *from, qsizetype fromLine, uchar *to, qsizetype toLine, QSize size) const
{
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(to + y * toLine, from + y * fromLine, size_t(size.width()) * 4);
}

void Canvas::fillTile(uchar *to, qsizetype toLine, QSize size) const
{
    const quint32 value = background.rgb();
    for (int y = 0; y < size.height(); ++y)
        std::fill_n(reinterpret_cast<quint32 *>(to + y * toLine), size.width(), value);
}

void Canvas::render(bool asTiles)
{
    if (marks.empty())
        return;
    if (tiles.hasPending()) {
        if (whole() && !asTiles ? renderWhole() : renderTiles())
            tiles.settlePending();
        else
            dropDrawing();
    }
    marks.clear();
    marked = QRect();
}

void Canvas::dropDrawing()
{
    drawable = false;
    image = QImage();
    tiles.clear();
    releaseSlots();
    pixels.trim();
    update();
}

void Canvas::ownTile(int column, int row)
{
    int &slot = slotAt(column, row);
    if (slot == -1)
        return;
    const QRect part = devicePart(column, row);
    uchar *to = image.scanLine(part.top()) + part.left() * 4;
    if (slot == fromReused) {
        copyTile(reused.image.constScanLine(part.top()) + part.left() * 4, reused.image.bytesPerLine(), to,
                 image.bytesPerLine(), part.size());
    } else {
        copyTile(pixels.bits(slot), pixels.bytesPerLine(), to, image.bytesPerLine(), part.size());
        pixels.release(slot);
    }
    slot = -1;
}

bool Canvas::renderWhole()
{
    if (image.isNull())
        image = deviceImage(fitted, fittedRatio);
    if (image.isNull())
        return false;
    QPainter painter(&image);
    // A tile drawn on for the first time since it was cleared starts blank.
    tiles.visitPending(0, tiles.rows() - 1, [&](int column, int row, bool drawn) {
        if (!drawn)
            painter.fillRect(tiles.tileRect(column, row), background);
        else
            ownTile(column, row);
    });
    for (const Mark &mark : marks)
        paint(painter, mark);
    return true;
}

// Each band of tiles is put together in a scratch image from the tiles'
// own pixels, painted on with every mark that meets it, in order, and taken
// apart again.
bool Canvas::renderTiles()
{
    const int tileSide = pixels.deviceSide();
    const QRect pending = tiles.pendingRows();
    for (int top = pending.top(); top <= pending.bottom(); top += bandRows) {
        const int bottom = std::min(top + bandRows - 1, pending.bottom());
        int first = INT_MAX, last = -1;
        tiles.visitPending(top, bottom, [&](int column, int, bool) {
            first = std::min(first, column);
            last = std::max(last, column);
        });
        if (last < 0)
            continue;
        const QPoint origin(first * Tiles::side, top * Tiles::side);
        const QSize band((last - first + 1) * tileSide, (bottom - top + 1) * tileSide);
        QImage scratch(band, QImage::Format_RGB32);
        if (scratch.isNull())
            return false;
        scratch.setDevicePixelRatio(fittedRatio);
        const auto inScratch = [&](int column, int row) {
            return scratch.bits() + qsizetype(row - top) * tileSide * scratch.bytesPerLine()
                   + qsizetype(column - first) * tileSide * 4;
        };
        tiles.visitPending(top, bottom, [&](int column, int row, bool drawn) {
            if (drawn)
                copyTile(pixels.bits(slotAt(column, row)), pixels.bytesPerLine(), inScratch(column, row),
                         scratch.bytesPerLine(), QSize(tileSide, tileSide));
            else
                fillTile(inScratch(column, row), scratch.bytesPerLine(), QSize(tileSide, tileSide));
        });
        {
            QPainter painter(&scratch);
            painter.translate(-origin);
            const QRect covered(origin, QSize(band.width() / tileSide, band.height() / tileSide) * Tiles::side);
            for (const Mark &mark : marks)
                if (mark.area.intersects(covered))
                    paint(painter, mark);
        }
        bool held = true;
        tiles.visitPending(top, bottom, [&](int column, int row, bool) {
            int &slot = slotAt(column, row);
            if (slot >= 0 && pixels.isShared(slot)) {
                pixels.release(slot);
                slot = -1;
            }
            if (slot < 0)
                slot = pixels.take();
            held = held && slot >= 0;
            // Past the surface's edge too: fit() cuts that off, should the surface grow.
            if (held)
                copyTile(inScratch(column, row), scratch.bytesPerLine(), pixels.bits(slot), pixels.bytesPerLine(),
                         QSize(tileSide, tileSide));
        });
        if (!held)
            return false;
    }
    return true;
}

void Canvas::releaseSlots()
{
    for (int &slot : tileSlots) {
        if (slot >= 0)
            pixels.release(slot);
        slot = -1;
    }
}

void Canvas::clear()
{
    fit(false);
    marks.clear();
    marked = QRect();
    tiles.clear();
    releaseSlots();
    scheduleUpdate();
}

} // namespace platform
