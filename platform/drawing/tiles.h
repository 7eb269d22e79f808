// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tiles of a surface: which hold drawing and which changed.

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <climits>
#include <vector>

namespace platform {

// Which square tiles of a surface hold drawing, which are drawn on by
// drawing not yet painted, and which have changed since they were last
// shown, so that clearing and showing touch only the parts drawn on: the
// axes and a plot cover little of a large chart.
class Tiles
{
public:
    static constexpr int side = 32;

    // Covers a surface of this size in logical pixels, nothing drawn on it.
    void reset(QSize size);
    // The same, keeping what was drawn where the old and new sizes overlap.
    void resize(QSize size);
    int columns() const { return across; }
    int rows() const { return down; }
    QRect tileRect(int column, int row) const;

    // Marks the tiles that meet the area as about to be drawn on, and changed.
    void draw(const QRect &area);
    // The same for the tiles within reach of a segment drawn with a round
    // pen of this width.
    void drawLine(QPointF from, QPointF to, int penWidth);
    // How far such a pen reaches beyond the segment.
    static double reach(int penWidth);
    // The tiles marked by draw() in these rows, told whether they held
    // drawing before; settlePending() makes them all hold drawing.
    template <typename Visit>
    void visitPending(int firstRow, int lastRow, Visit visit) const;
    void settlePending();
    bool hasPending() const { return pendingSpan.isValid(); }
    QRect pendingRows() const { return pendingSpan & QRect(0, 0, across, down); }
    // A tile that holds drawing again without being drawn on, and changed.
    void restore(int column, int row);
    // Every drawn tile becomes blank and changed; no pixel needs touching.
    void clear();
    // Every drawn tile is told to hold a drawing kept elsewhere, until it
    // is drawn on again: copying that drawing back in needs only the others.
    void keep();
    bool isKept(int column, int row) const { return at(column, row) & Kept; }
    bool isDrawn(QPoint pixel) const;
    bool isDrawn(int column, int row) const { return at(column, row) & Drawn; }
    bool isEmpty() const { return !anyDrawn && !hasPending(); }
    // Cuts the area into runs along each row of tiles, each wholly drawn or
    // wholly blank.
    template <typename Visit>
    void cover(const QRect &area, Visit visit) const;
    // The tiles changed since the last call, as a region's rectangles in its
    // order (bands top to bottom, each left to right), and forgets them.
    QList<QRect> takeChanged();

private:
    struct Part
    {
        QRect rect;
        bool drawn;
    };
    // The rectangles of cover(), kept between calls so that painting, which
    // asks at every expose, allocates nothing once it has run.
    const std::vector<Part> &parts(const QRect &area) const;
    enum State : unsigned char { Drawn = 1, Changed = 2, Pending = 4, Kept = 8 };
    // The first and last column of a row that may hold changed or pending
    // tiles: a dot here and a number there leave the rows between untouched.
    struct Columns
    {
        int first = INT_MAX, last = -1;
        void widen(int from, int to)
        {
            first = std::min(first, from);
            last = std::max(last, to);
        }
    };
    void mark(int row, int firstColumn, int lastColumn);
    unsigned char &at(int column, int row) { return states[size_t(row) * size_t(across) + size_t(column)]; }
    unsigned char at(int column, int row) const { return states[size_t(row) * size_t(across) + size_t(column)]; }
    // The columns and rows of the tiles that meet the area, as a rectangle.
    QRect span(const QRect &area) const;

    QSize pixels;
    int across = 0, down = 0;
    bool anyDrawn = false;
    QRect changedSpan; // of the columns and rows that may hold changed tiles
    QRect pendingSpan; // and of those that may be marked for drawing
    std::vector<unsigned char> states;
    std::vector<Columns> changedColumns, pendingColumns; // of each row
    mutable std::vector<Part> found;
};

template <typename Visit>
void Tiles::cover(const QRect &area, Visit visit) const
{
    for (const Part &part : parts(area))
        visit(part.rect, part.drawn);
}

template <typename Visit>
void Tiles::visitPending(int firstRow, int lastRow, Visit visit) const
{
    const QRect tiles = pendingSpan & QRect(0, firstRow, across, lastRow - firstRow + 1);
    for (int row = tiles.top(); row <= tiles.bottom(); ++row)
        for (int column = std::max(tiles.left(), pendingColumns[size_t(row)].first),
                 last = std::min(tiles.right(), pendingColumns[size_t(row)].last);
             column <= last; ++column) {
            const unsigned char state = at(column, row);
            if (state & Pending)
                visit(column, row, bool(state & Drawn));
        }
}

} // namespace platform
