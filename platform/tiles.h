#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <vector>

namespace platform {

// Which square tiles of a surface hold drawing, and which have changed since
// they were last shown, so that clearing and showing touch only the parts
// drawn on: the axes and a plot cover little of a large chart.
class Tiles
{
public:
    static constexpr int side = 32;

    // Covers a surface of this size in logical pixels, nothing drawn on it.
    void reset(QSize size);
    // The same, keeping what was drawn where the old and new sizes overlap.
    void resize(QSize size);

    // Marks the tiles that meet the area as drawn and changed. Gives the
    // tiles among them that were blank, as runs along each row, which want
    // filling with the background before anything is drawn on them.
    QList<QRect> draw(const QRect &area);
    // Every drawn tile becomes blank and changed; no pixel needs touching.
    void clear();
    bool isDrawn(QPoint pixel) const;
    // Cuts the area into runs along each row of tiles, each wholly drawn or
    // wholly blank.
    template <typename Visit>
    void cover(const QRect &area, Visit visit) const;
    // The tiles changed since the last call, as few rectangles, and forgets them.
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
    enum State : unsigned char { Drawn = 1, Changed = 2 };
    unsigned char &at(int column, int row) { return states[size_t(row) * size_t(columns) + size_t(column)]; }
    unsigned char at(int column, int row) const { return states[size_t(row) * size_t(columns) + size_t(column)]; }
    // The columns and rows of the tiles that meet the area, as a rectangle.
    QRect span(const QRect &area) const;

    QSize pixels;
    int columns = 0, rows = 0;
    QRect changedSpan; // of the columns and rows that may hold changed tiles
    std::vector<unsigned char> states;
    mutable std::vector<Part> found;
};

template <typename Visit>
void Tiles::cover(const QRect &area, Visit visit) const
{
    for (const Part &part : parts(area))
        visit(part.rect, part.drawn);
}

} // namespace platform
