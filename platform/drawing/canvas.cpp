// SPDX-License-Identifier: GPL-3.0-or-later

// The kept drawing of a widget: marks, painted into its pixels when they are to be shown.

#include "platform/drawing/canvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
// Past this many device pixels a chart is kept as its drawn tiles only.
constexpr qint64 largestWholeChart = 1600 * 1600;
} // namespace

// The base is built first, so QWidget::font() can be read here. Nothing is laid out yet: fitted is
// empty and drawable false until the first fit().
Canvas::Canvas(QColor background, Extent extent, QWidget *parent)
    : QWidget(parent), background(background), extent(extent), textFont(QWidget::font()), fontKey(textFont.key())
{
    // Qt no longer erases the background, so painting must cover every pixel of the exposed
    // region.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The contents stay at the top left when the widget grows, so Qt asks only for the newly
    // exposed parts.
    setAttribute(Qt::WA_StaticContents);
}

void Canvas::paint(QPainter &painter, const Mark &mark)
{
    const QColor ink = QColor::fromRgb(mark.ink);
    switch (mark.kind) {
    case Mark::Dot: {
        const int left = int(mark.from.x()), top = int(mark.from.y());
        // Each row is filled from its first to its last pixel inclusive. A dot of width 4 gives
        // rows of 2, 4, 4 and 2 pixels.
        dotRows(mark.width, [&](int row, int first, int last) {
            painter.fillRect(left + first, top + row, last - first + 1, 1, ink);
        });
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
    // The area is the exact square, with no margin, because dotRows() stays within the width.
    add({Mark::Dot, ink.rgb(), width, corner, corner, QRect(corner, QSize(width, width)), {}});
}

// The pen reaches half its width beyond the line, and a round cap as far past its ends.
static double reachOf(int width)
{
    // Width 3 gives 2.5: 1.5 for half the pen and one pixel of margin.
    return width / 2.0 + 1;
}

void Canvas::line(QPointF from, QPointF to, int width, QColor ink)
{
    const double reach = reachOf(width);
    // Normalized first, because a line drawn leftwards or upwards gives a negative size that the
    // margin would not widen correctly. From (10, 5) to (4, 5) at width 1 the reach is 1.5, and
    // rounding outwards covers x 2 to 11 and y 3 to 6.
    const QRect area = QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect();
    add({Mark::Line, ink.rgb(), width, from, to, area, {}});
}

void Canvas::print(QPointF corner, const Shaped &text, QColor ink)
{
    const QRect area = QRectF(corner, QSizeF(text.advance, text.height)).adjusted(-2, -2, 2, 2).toAlignedRect();
    // The font is stored with the mark, so a font change before painting does not alter text
    // already printed.
    add({Mark::Text, ink.rgb(), 0, corner, corner, area, Mark::Printed{text.text, textFont}});
}

void Canvas::add(Mark mark)
{
    // The tiles must be laid out for the present size before the mark is entered in them. What was
    // drawn before is kept.
    if (fitted != size())
        fit(true);
    if (!drawable)
        return;
    // A line is given by its ends and reach, since a slanting one crosses far fewer tiles than its
    // bounding box holds.
    if (mark.kind == Mark::Line)
        tiles.drawLine(mark.from, mark.to, reachOf(mark.width));
    else
        tiles.draw(mark.area);
    marked |= mark.area & rect();
    scheduleUpdate();
    // Last, because the move empties the mark. Marks are appended so that later ones paint over
    // earlier ones.
    marks.push_back(std::move(mark));
}

bool Canvas::tilesLineUp() const
{
    const double tileSide = Tiles::side * fittedRatio;
    // A side of 64 pixels would line up at a ratio of 1.25, giving 80, but not at 1.3, giving
    // 83.2.
    return tileSide == std::floor(tileSide);
}

bool Canvas::whole() const
{
    // Tiles that do not line up force the whole image, whatever the extent. Otherwise the limit is
    // 2,560,000 device pixels: 800 by 600 at ratio 2 makes 1,920,000 and is kept whole, 1000 by
    // 700 makes 2,800,000 and is not.
    return !tilesLineUp()
           || (extent == WholeWidget
               && qint64(fitted.width() * fittedRatio) * qint64(fitted.height() * fittedRatio) <= largestWholeChart);
}

QImage Canvas::deviceImage(QSize logical, qreal ratio)
{
    // The pixels start uninitialized, so callers must fill what they show. The image is null if
    // memory cannot be had. Four bytes a pixel is what the tile copies count on.
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

QRect Canvas::devicePart(int column, int row) const
{
    const QRect logical = tiles.tileRect(column, row);
    return QRect(logical.topLeft() * fittedRatio, logical.size() * fittedRatio);
}

namespace {
// Rows of a width known here are copied inline, not by a call per row.
template <size_t bytes>
void copyRows(const uchar *from, qsizetype fromLine, uchar *to, qsizetype toLine, int rows)
{
    for (int y = 0; y < rows; ++y)
        std::memcpy(to + y * toLine, from + y * fromLine, bytes);
}
} // namespace

void Canvas::copyTile(const uchar *from, qsizetype fromLine, uchar *to, qsizetype toLine, QSize size) const
{
    // The size is in device pixels, so the two fixed cases are full tiles at ratios 1 and 2. Other
    // widths take the general loop. Line lengths are in bytes and may differ between source and
    // target.
    switch (size.width()) {
    case Tiles::side: return copyRows<Tiles::side * 4>(from, fromLine, to, toLine, size.height());
    case 2 * Tiles::side: return copyRows<2 * Tiles::side * 4>(from, fromLine, to, toLine, size.height());
    default:
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(to + y * toLine, from + y * fromLine, size_t(size.width()) * 4);
    }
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
    // Marks that touched no tile leave nothing pending and are simply discarded below.
    if (tiles.hasPending()) {
        // Pending tiles are settled only once their pixels exist; a failure gives up the whole
        // drawing.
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
    // From here add() ignores marks. The fitted size is left alone, so add() does not try again
    // until the widget's size changes.
    drawable = false;
    image = QImage();
    tiles.clear();
    // Slots are given back before the trim, so that their memory counts as free by then.
    releaseSlots();
    pixels.trim();
    update();
}

void Canvas::ownTile(int column, int row)
{
    int &slot = slotAt(column, row);
    // Already in the image, or never in a slot, so there is nothing to copy.
    if (slot == -1)
        return;
    const QRect part = devicePart(column, row);
    uchar *to = image.scanLine(part.top()) + part.left() * 4;
    if (slot == fromReused) {
        // Copied but not released: the reused image stays intact for the next time it is wanted.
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
    // An existing image is kept, so each call adds only the new marks to it.
    if (image.isNull())
        image = deviceImage(fitted, fittedRatio);
    if (image.isNull())
        return false;
    // Taken before the painter opens, for dots written directly between the painter's own marks.
    uchar *const bits = image.bits();
    QPainter painter(&image);
    // A tile drawn on for the first time since it was cleared starts blank.
    tiles.visitPending(0, tiles.rows() - 1, [&](int column, int row, bool drawn) {
        if (!drawn)
            painter.fillRect(tiles.tileRect(column, row), background);
        else
            ownTile(column, row);
    });
    for (const Mark &mark : marks) {
        // At a fractional ratio a dot's edges fall inside device pixels, so the painter has to
        // draw it.
        if (mark.kind == Mark::Dot && wholePixels())
            writeDot(mark, QRect(QPoint(0, 0), fitted), int(fittedRatio), bits, image.bytesPerLine());
        else
            paint(painter, mark);
    }
    return true;
}

void Canvas::releaseSlots()
{
    for (int &slot : tileSlots) {
        // A tile marked fromReused holds no slot and is only forgotten.
        if (slot >= 0)
            pixels.release(slot);
        slot = -1;
    }
}

void Canvas::clear()
{
    // The old drawing need not survive a new size here. The image is not wiped by this function:
    // renderWhole() blanks each tile when it is next drawn on.
    fit(false);
    marks.clear();
    marked = QRect();
    tiles.clear();
    releaseSlots();
    scheduleUpdate();
}

} // namespace platform
