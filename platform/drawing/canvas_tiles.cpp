// SPDX-License-Identifier: GPL-3.0-or-later

// Painting a canvas's marks into its drawn tiles, band by band.

#include "platform/drawing/canvas.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <optional>

namespace platform {

namespace {
// Tiles are painted in bands of this many rows and as many columns as make
// a band as large as four rows across the drawing: a band's pixels are few
// enough to stay in the cache, and a line is painted once for each band it
// meets, which near-square bands make fewest.
constexpr int bandRows = 16;
int bandColumns(int columns)
{
    return std::max(4, (4 * columns + bandRows - 1) / bandRows);
}
// Bytes of scratch image kept between drawings: a band across a chart of
// the design size, not one across a 4K chart.
constexpr qsizetype largestKeptScratch = 512 * 1024;
} // namespace

// Each band of tiles is put together in a scratch image from the tiles'
// own pixels, painted on with every mark that meets it, in order, and taken
// apart again. One image and one painter serve every band: making them
// costs more than drawing a few tiles, so a small one is kept for the next time.
bool Canvas::renderTiles()
{
    const int tileSide = pixels.deviceSide();
    const QRect pending = tiles.pendingRows();
    // Made once a band wants it: dots alone need none.
    std::optional<QPainter> painter;
    uchar *bits = nullptr;
    qsizetype line = 0;
    const auto paintable = [&] {
        if (painter)
            return true;
        const QSize needed(std::min(pending.width(), bandColumns(pending.width())) * tileSide, bandRows * tileSide);
        if (scratch.width() < needed.width() || scratch.height() < needed.height()) {
            scratch = QImage(needed.expandedTo(scratch.size()), QImage::Format_RGB32);
            if (scratch.isNull())
                return false;
            scratch.setDevicePixelRatio(fittedRatio);
        }
        bits = scratch.bits();
        line = scratch.bytesPerLine();
        painter.emplace(&scratch);
        return true;
    };
    bool held = true;
    const int across = bandColumns(pending.width());
    for (int top = pending.top(); held && top <= pending.bottom(); top += bandRows) {
        for (int left = pending.left(); held && left <= pending.right(); left += across) {
            const int bottom = std::min(top + bandRows - 1, pending.bottom());
            const int right = std::min(left + across - 1, pending.right());
            const auto visitBand = [&](auto visit) {
                tiles.visitPending(top, bottom, [&](int column, int row, bool drawn) {
                    if (column >= left && column <= right)
                        visit(column, row, drawn);
                });
            };
            int first = INT_MAX, last = -1;
            visitBand([&](int column, int, bool) {
                first = std::min(first, column);
                last = std::max(last, column);
            });
            if (last < 0)
                continue;
            const QRect covered(QPoint(first, top) * Tiles::side, QSize(last - first + 1, bottom - top + 1) * Tiles::side);
            met.clear();
            for (const Mark &mark : marks)
                if (mark.area.intersects(covered))
                    met.push_back(&mark);
            if (dotsOnly()) {
                held = writeDots(top, bottom, left, right);
                continue;
            }
            if (!paintable())
                return false;
            const QPoint origin = covered.topLeft();
            const auto inScratch = [&](int column, int row) {
                return bits + qsizetype(row - top) * tileSide * line + qsizetype(column - first) * tileSide * 4;
            };
            visitBand([&](int column, int row, bool drawn) {
                if (drawn)
                    copyTile(pixels.bits(slotAt(column, row)), pixels.bytesPerLine(), inScratch(column, row), line,
                             QSize(tileSide, tileSide));
                else
                    fillTile(inScratch(column, row), line, QSize(tileSide, tileSide));
            });
            painter->resetTransform();
            painter->translate(-origin);
            for (const Mark *mark : met)
                paint(*painter, *mark);
            visitBand([&](int column, int row, bool) {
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
                    copyTile(inScratch(column, row), line, pixels.bits(slot), pixels.bytesPerLine(),
                             QSize(tileSide, tileSide));
            });
        }
    }
    painter.reset();
    if (scratch.sizeInBytes() > largestKeptScratch)
        scratch = QImage();
    return held;
}

bool Canvas::dotsOnly() const
{
    return wholePixels()
           && std::all_of(met.begin(), met.end(), [](const Mark *mark) { return mark->kind == Mark::Dot; });
}

// Each pending tile of the rows gets a slot of its own, and the dots that
// meet it are filled in row by row, as the painter fills them.
bool Canvas::writeDots(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    const int ratio = int(fittedRatio), tileSide = pixels.deviceSide();
    const qsizetype line = pixels.bytesPerLine();
    bool held = true;
    tiles.visitPending(firstRow, lastRow, [&](int column, int row, bool drawn) {
        if (!held || column < firstColumn || column > lastColumn)
            return;
        int &slot = slotAt(column, row);
        if (!drawn || pixels.isShared(slot)) {
            const int own = pixels.take();
            held = own >= 0;
            if (!held)
                return;
            if (drawn)
                copyTile(pixels.bits(slot), line, pixels.bits(own), line, QSize(tileSide, tileSide));
            else
                fillTile(pixels.bits(own), line, QSize(tileSide, tileSide));
            if (slot >= 0)
                pixels.release(slot);
            slot = own;
        }
        // The whole tile, past the surface's edge too, as a band is painted.
        const QRect tile(column * Tiles::side, row * Tiles::side, Tiles::side, Tiles::side);
        for (const Mark *dot : met)
            if (dot->area.intersects(tile))
                writeDot(*dot, tile, ratio, pixels.bits(slot), line);
    });
    return held;
}

void Canvas::writeDot(const Mark &dot, const QRect &area, int ratio, uchar *bits, qsizetype line)
{
    const int left = int(dot.from.x()), top = int(dot.from.y());
    // Only the rows that lie within the area.
    const int firstRow = std::max(0, area.top() - top), lastRow = std::min(dot.width - 1, area.bottom() - top);
    dotRows(dot.width, [&](int y, int first, int last) {
        if (y < firstRow || y > lastRow)
            return;
        const int from = std::max(left + first, area.left()), to = std::min(left + last, area.right());
        if (from > to)
            return;
        quint32 *row = reinterpret_cast<quint32 *>(bits + qsizetype(top + y - area.top()) * ratio * line) + (from - area.left()) * ratio;
        for (int k = 0; k < ratio; ++k)
            std::fill_n(reinterpret_cast<quint32 *>(reinterpret_cast<uchar *>(row) + k * line), (to - from + 1) * ratio,
                        quint32(dot.ink));
    });
}

} // namespace platform
