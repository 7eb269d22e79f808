// SPDX-License-Identifier: GPL-3.0-or-later

// Which tiles of a surface hold drawing and which changed.

#include "platform/drawing/tiles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

void Tiles::reset(QSize size)
{
    pixels = size.expandedTo(QSize(0, 0));
    across = (pixels.width() + side - 1) / side;
    down = (pixels.height() + side - 1) / side;
    states.assign(size_t(across) * size_t(down), 0);
    changedColumns.assign(size_t(down), {});
    pendingColumns.assign(size_t(down), {});
    changedSpan = QRect();
    pendingSpan = QRect();
    anyDrawn = false;
}

void Tiles::resize(QSize size)
{
    const std::vector<unsigned char> old = std::move(states);
    const int oldColumns = across, oldRows = down;
    reset(size);
    for (int row = 0; row < std::min(down, oldRows); ++row)
        for (int column = 0; column < std::min(across, oldColumns); ++column) {
            at(column, row) = old[size_t(row) * size_t(oldColumns) + size_t(column)] & Drawn;
            anyDrawn = anyDrawn || at(column, row);
        }
}

QRect Tiles::tileRect(int column, int row) const
{
    return QRect(column * side, row * side, side, side) & QRect(QPoint(0, 0), pixels);
}

QRect Tiles::span(const QRect &area) const
{
    const QRect inside = area & QRect(QPoint(0, 0), pixels);
    if (inside.isEmpty())
        return {};
    return QRect(QPoint(inside.left() / side, inside.top() / side), QPoint(inside.right() / side, inside.bottom() / side));
}

void Tiles::mark(int row, int firstColumn, int lastColumn)
{
    if (firstColumn > lastColumn)
        return;
    changedColumns[size_t(row)].widen(firstColumn, lastColumn);
    pendingColumns[size_t(row)].widen(firstColumn, lastColumn);
    for (int column = firstColumn; column <= lastColumn; ++column)
        at(column, row) |= Pending | Changed;
}

// Called for every dot and line: one pass over the tiles it meets.
void Tiles::draw(const QRect &area)
{
    const QRect tiles = span(area);
    changedSpan |= tiles;
    pendingSpan |= tiles;
    for (int row = tiles.top(); row <= tiles.bottom(); ++row)
        mark(row, tiles.left(), tiles.right());
}

// The pen reaches half its width beyond the line, and a round cap as far past its ends.
double Tiles::reach(int penWidth)
{
    return penWidth / 2.0 + 1;
}

// Only the tiles within reach of the segment, row by row of tiles: a
// slanting help line meets a few tiles of each row its box spans.
void Tiles::drawLine(QPointF from, QPointF to, int penWidth)
{
    const double reach = Tiles::reach(penWidth);
    const QRect box = span(QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect());
    changedSpan |= box;
    pendingSpan |= box;
    const QPointF step = to - from;
    for (int row = box.top(); row <= box.bottom(); ++row) {
        // The part of the segment within reach of the row, and how far across it runs.
        double first = 0, last = 1;
        if (step.y() != 0) {
            const double top = (row * side - reach - from.y()) / step.y();
            const double bottom = ((row + 1) * side + reach - from.y()) / step.y();
            first = std::max(0.0, std::min(top, bottom));
            last = std::min(1.0, std::max(top, bottom));
        }
        const double left = from.x() + step.x() * (step.x() < 0 ? last : first) - reach;
        const double right = from.x() + step.x() * (step.x() < 0 ? first : last) + reach;
        const int firstColumn = std::max(box.left(), int(std::floor(left)) / side);
        const int lastColumn = std::min(box.right(), int(std::floor(right)) / side);
        mark(row, firstColumn, lastColumn);
    }
}

void Tiles::settlePending()
{
    const QRect tiles = pendingRows();
    for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
        Columns &pending = pendingColumns[size_t(row)];
        for (int column = std::max(tiles.left(), pending.first), last = std::min(tiles.right(), pending.last);
             column <= last; ++column) {
            unsigned char &state = at(column, row);
            if (state & Pending) {
                state = (state & ~(Pending | Kept)) | Drawn;
                anyDrawn = true;
            }
        }
        pending = {};
    }
    pendingSpan = QRect();
}

void Tiles::restore(int column, int row)
{
    at(column, row) |= Drawn | Changed;
    changedSpan |= QRect(column, row, 1, 1);
    changedColumns[size_t(row)].widen(column, column);
    anyDrawn = true;
}

void Tiles::clear()
{
    for (int row = 0; row < down; ++row) {
        changedColumns[size_t(row)] = {};
        pendingColumns[size_t(row)] = {};
        for (int column = 0; column < across; ++column) {
            unsigned char &state = at(column, row);
            if (state & (Drawn | Pending))
                state = Changed | (state & Kept);
            if (state & Changed)
                changedColumns[size_t(row)].widen(column, column);
        }
    }
    changedSpan = QRect(0, 0, across, down);
    pendingSpan = QRect();
    anyDrawn = false;
}

void Tiles::keep()
{
    for (unsigned char &state : states)
        state = state & Drawn ? state | Kept : state & ~Kept;
}

bool Tiles::isDrawn(QPoint pixel) const
{
    return QRect(QPoint(0, 0), pixels).contains(pixel) && (at(pixel.x() / side, pixel.y() / side) & (Drawn | Pending));
}

// Runs of changed tiles along each row, in bands, top to bottom and left to
// right, as Qt keeps a region: a row whose runs are those of the row above
// only makes that band taller, so that the region is built by appending.
QList<QRect> Tiles::takeChanged()
{
    QList<QRect> changed;
    std::vector<std::pair<int, int>> above, here; // first and last column of each run
    qsizetype band = 0; // where the rectangles of the row above begin
    const QRect tiles = changedSpan & QRect(0, 0, across, down);
    for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
        here.clear();
        Columns &inRow = changedColumns[size_t(row)];
        const int left = std::max(tiles.left(), inRow.first), right = std::min(tiles.right(), inRow.last);
        for (int column = left; column <= right; ++column) {
            if (!(at(column, row) & Changed))
                continue;
            const int first = column;
            while (column < right && (at(column + 1, row) & Changed))
                ++column;
            here.push_back({first, column});
        }
        const int bottom = std::min((row + 1) * side, pixels.height()) - 1;
        if (!here.empty() && here == above) {
            for (qsizetype k = band; k < changed.size(); ++k)
                changed[k].setBottom(bottom);
        } else {
            band = changed.size();
            for (const auto &[first, last] : here)
                changed.append(QRect(first * side, row * side, (last - first + 1) * side, side)
                               & QRect(QPoint(0, 0), pixels));
        }
        std::swap(above, here);
        for (int column = left; column <= right; ++column)
            at(column, row) &= ~Changed;
        inRow = {};
    }
    changedSpan = QRect();
    return changed;
}

// Runs along each row only: Qt hands a taller copy or fill to its thread
// pool, which costs more than it saves at these sizes.
const std::vector<Tiles::Part> &Tiles::parts(const QRect &area) const
{
    found.clear();
    const QRect tiles = span(area);
    for (int row = tiles.top(); row <= tiles.bottom(); ++row)
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            const bool drawn = at(column, row) & Drawn;
            const int first = column;
            while (column < tiles.right() && bool(at(column + 1, row) & Drawn) == drawn)
                ++column;
            found.push_back({QRect(first * side, row * side, (column - first + 1) * side, side) & area, drawn});
        }
    return found;
}

} // namespace platform
