// SPDX-License-Identifier: GPL-3.0-or-later

// The kept drawing of a widget: marks, painted into its pixels when they are to be shown.

#include "platform/drawing/canvas.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform {

namespace {
// Past this many device pixels a chart is kept as its drawn tiles only.
constexpr qint64 largestWholeChart = 1600 * 1600;
// Tiles are painted in bands of this many rows: a band's pixels are few
// enough to stay in the cache, and a long line is painted once per band.
constexpr int bandRows = 4;
// Bytes of scratch image kept between drawings: a band across a chart of
// the design size, not one across a 4K chart.
constexpr qsizetype largestKeptScratch = 512 * 1024;
} // namespace

Canvas::Canvas(QColor background, Extent extent, QWidget *parent)
    : QWidget(parent), background(background), extent(extent), textFont(QWidget::font()), fontKey(textFont.key())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

// A round dot width pixels across, row by row: the painter's own small
// ellipses come out a pixel or two short. Gives each row's first and last pixel.
template <typename Row>
static void dotRows(int width, Row visit)
{
    const double radius = width / 2.0;
    for (int row = 0; row < width; ++row) {
        const double dy = row + 0.5 - radius;
        const double half = std::sqrt(std::max(radius * radius - dy * dy, 0.0));
        const int first = int(std::ceil(radius - half - 0.5));
        visit(row, first, width - 1 - first);
    }
}

void Canvas::paint(QPainter &painter, const Mark &mark)
{
    const QColor ink = QColor::fromRgb(mark.ink);
    switch (mark.kind) {
    case Mark::Dot: {
        const int left = int(mark.from.x()), top = int(mark.from.y());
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
        const QSize needed(pending.width() * tileSide, bandRows * tileSide);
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
    for (int top = pending.top(); held && top <= pending.bottom(); top += bandRows) {
        const int bottom = std::min(top + bandRows - 1, pending.bottom());
        int first = INT_MAX, last = -1;
        tiles.visitPending(top, bottom, [&](int column, int, bool) {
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
            held = writeDots(top, bottom);
            continue;
        }
        if (!paintable())
            return false;
        const QPoint origin = covered.topLeft();
        const auto inScratch = [&](int column, int row) {
            return bits + qsizetype(row - top) * tileSide * line + qsizetype(column - first) * tileSide * 4;
        };
        tiles.visitPending(top, bottom, [&](int column, int row, bool drawn) {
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
                copyTile(inScratch(column, row), line, pixels.bits(slot), pixels.bytesPerLine(),
                         QSize(tileSide, tileSide));
        });
    }
    painter.reset();
    if (scratch.sizeInBytes() > largestKeptScratch)
        scratch = QImage();
    return held;
}

bool Canvas::dotsOnly() const
{
    return fittedRatio == std::floor(fittedRatio)
           && std::all_of(met.begin(), met.end(), [](const Mark *mark) { return mark->kind == Mark::Dot; });
}

// Each pending tile of the rows gets a slot of its own, and the dots that
// meet it are filled in row by row, as the painter fills them.
bool Canvas::writeDots(int firstRow, int lastRow)
{
    const int ratio = int(fittedRatio), tileSide = pixels.deviceSide();
    const qsizetype line = pixels.bytesPerLine();
    bool held = true;
    tiles.visitPending(firstRow, lastRow, [&](int column, int row, bool drawn) {
        int &slot = slotAt(column, row);
        if (!held)
            return;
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
        uchar *const bits = pixels.bits(slot);
        // The whole tile, past the surface's edge too, as a band is painted.
        const QRect tile(column * Tiles::side, row * Tiles::side, Tiles::side, Tiles::side);
        for (const Mark *dot : met) {
            const Mark &mark = *dot;
            if (!mark.area.intersects(tile))
                continue;
            const int left = int(mark.from.x()), top = int(mark.from.y());
            dotRows(mark.width, [&](int y, int first, int last) {
                const QRect part = QRect(left + first, top + y, last - first + 1, 1) & tile;
                for (int k = 0; !part.isEmpty() && k < ratio; ++k)
                    std::fill_n(reinterpret_cast<quint32 *>(bits + qsizetype((part.top() - tile.top()) * ratio + k) * line)
                                    + (part.left() - tile.left()) * ratio,
                                part.width() * ratio, quint32(mark.ink));
            });
        }
    });
    return held;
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
