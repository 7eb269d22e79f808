/*
 * Keeps one byte of flags for each 32-pixel square of a surface, telling whether it holds drawing
 * and whether it changed since it was last shown. Drawing sets both flags and reports the tiles
 * that need a background first; clearing only swaps the flags of drawn tiles. Painting asks for
 * runs of drawn or blank tiles, while takeChanged() turns the changed ones into rectangles and
 * resets them. A span of columns and rows bounds that search, so whatever sets a Changed flag must
 * widen it too.
 */
#include "platform/tiles.h"

#include <algorithm>

namespace platform {

void Tiles::reset(QSize size)
{
    pixels = size.expandedTo(QSize(0, 0));
    // Rounded up, so a partial tile at the edge counts: a width of 100 gives 4 columns, the last
    // one 4 pixels wide.
    columns = (pixels.width() + side - 1) / side;
    rows = (pixels.height() + side - 1) / side;
    states.assign(size_t(columns) * size_t(rows), 0);
    changedSpan = QRect();
}

void Tiles::resize(QSize size)
{
    // Taken before reset() overwrites the flags; the old column count is needed to find a tile in
    // them.
    const std::vector<unsigned char> old = std::move(states);
    const int oldColumns = columns, oldRows = rows;
    reset(size);
    for (int row = 0; row < std::min(rows, oldRows); ++row)
        for (int column = 0; column < std::min(columns, oldColumns); ++column)
            at(column, row) = old[size_t(row) * size_t(oldColumns) + size_t(column)] & Drawn;
}

QRect Tiles::span(const QRect &area) const
{
    // Clipped before dividing, because -5 / 32 is 0 and would pass for the first tile.
    const QRect inside = area & QRect(QPoint(0, 0), pixels);
    // The null rectangle has its right and bottom at -1, so the callers' loops over it do not run.
    if (inside.isEmpty())
        return {};
    return QRect(QPoint(inside.left() / side, inside.top() / side), QPoint(inside.right() / side, inside.bottom() / side));
}

QList<QRect> Tiles::draw(const QRect &area)
{
    // Called for every dot and line: one pass, and no allocation unless a
    // blank tile is met.
    QList<QRect> blank;
    const QRect tiles = span(area);
    changedSpan |= tiles;
    for (int row = tiles.top(); row <= tiles.bottom(); ++row)
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            unsigned char &state = at(column, row);
            if (!(state & Drawn)) {
                // Lengthens the last run if it is in this row and ends where this tile begins. On
                // a surface 100 wide, blank columns 2 and 3 give one run from 64 to 99.
                if (!blank.isEmpty() && blank.last().top() == row * side && blank.last().right() + 1 == column * side)
                    blank.last().setRight(std::min((column + 1) * side, pixels.width()) - 1);
                else
                    blank.append(QRect(column * side, row * side, side, side) & QRect(QPoint(0, 0), pixels));
            }
            state = Drawn | Changed;
        }
    return blank;
}

void Tiles::clear()
{
    // Tiles that are already blank keep their flags, so a change not yet shown is not lost.
    for (unsigned char &state : states)
        if (state & Drawn)
            state = Changed;
    changedSpan = QRect(0, 0, columns, rows);
}

bool Tiles::isDrawn(QPoint pixel) const
{
    // The bounds check comes first, as at() does none. The answer is for the whole tile, not the
    // single pixel.
    return QRect(QPoint(0, 0), pixels).contains(pixel) && (at(pixel.x() / side, pixel.y() / side) & Drawn);
}

// Runs of changed tiles along each row, each merged with the same run in
// the row above, so that the update region holds few rectangles.
QList<QRect> Tiles::takeChanged()
{
    struct Run
    {
        int first, last;
        qsizetype index; // of its rectangle in changed
    };
    QList<QRect> changed;
    std::vector<Run> above, here;
    const QRect tiles = changedSpan & QRect(0, 0, columns, rows);
    for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
        here.clear();
        auto previous = above.cbegin();
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            if (!(at(column, row) & Changed))
                continue;
            const int first = column;
            while (column < tiles.right() && (at(column + 1, row) & Changed))
                ++column;
            // Runs in both rows go from left to right, so one pass over the row above is enough.
            while (previous != above.cend() && previous->first < first)
                ++previous;
            // Only a run with the same first and last column grows downwards: columns 1 to 3
            // changed in rows 0 and 1 give one rectangle of 96 × 64, but 1 to 3 above 1 to 2 stay
            // two.
            if (previous != above.cend() && previous->first == first && previous->last == column) {
                changed[previous->index].setBottom(std::min((row + 1) * side, pixels.height()) - 1);
                here.push_back({first, column, previous->index});
            } else {
                changed.append(QRect(first * side, row * side, (column - first + 1) * side, side)
                               & QRect(QPoint(0, 0), pixels));
                here.push_back({first, column, changed.size() - 1});
            }
        }
        // A row without changes leaves this empty, so runs on either side of it are not joined.
        std::swap(above, here);
        for (int column = tiles.left(); column <= tiles.right(); ++column)
            at(column, row) &= Drawn;
    }
    changedSpan = QRect();
    return changed;
}

// Runs along each row only: Qt hands a taller copy or fill to its thread
// pool, which costs more than it saves at these sizes.
const std::vector<Tiles::Part> &Tiles::parts(const QRect &area) const
{
    // The list is shared by all calls, so a visitor must not call cover() on the same object while
    // it is being walked.
    found.clear();
    const QRect tiles = span(area);
    for (int row = tiles.top(); row <= tiles.bottom(); ++row)
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            const bool drawn = at(column, row) & Drawn;
            const int first = column;
            while (column < tiles.right() && bool(at(column + 1, row) & Drawn) == drawn)
                ++column;
            // Cut to the area: pixels 10 to 49 over a drawn and a blank tile give 10 to 31 drawn
            // and 32 to 49 blank.
            found.push_back({QRect(first * side, row * side, (column - first + 1) * side, side) & area, drawn});
        }
    return found;
}

} // namespace platform
