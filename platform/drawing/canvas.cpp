// SPDX-License-Identifier: GPL-3.0-or-later

// The kept drawing of a widget: marks, painted into its pixels when they are to be shown.

#include "platform/drawing/canvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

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

void Canvas::line(QPointF from, QPointF to, int width, QColor ink)
{
    const double reach = Tiles::reach(width);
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
    if (fitted != size())
        fit(true);
    if (!drawable)
        return;
    if (mark.kind == Mark::Line)
        tiles.drawLine(mark.from, mark.to, mark.width);
    else
        tiles.draw(mark.area);
    marked |= mark.area & rect();
    scheduleUpdate();
    marks.push_back(std::move(mark));
}

bool Canvas::tilesLineUp() const
{
    const double tileSide = Tiles::side * fittedRatio;
    // A side of 64 pixels would line up at a ratio of 1.25, giving 80, but not at 1.3, giving
    // 83.2.
    return tileSide == std::floor(tileSide);
}

QImage Canvas::deviceImage(QSize logical, qreal ratio)
{
    // The pixels start uninitialized, so callers must fill what they show. The image is null if
    // memory cannot be had. Four bytes a pixel is what the tile copies count on.
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

QRect Canvas::devicePart(const QRect &logical) const
{
    return QRectF(QPointF(logical.topLeft()) * fittedRatio, QSizeF(logical.size()) * fittedRatio).toAlignedRect();
}

// A chart is drawn on all over, so its image holds the whole widget at once;
// the window's grows to hold its printed lines, in whole tiles where they
// are whole device pixels, as the drawing grows.
bool Canvas::hold(const QRect &tileSpan)
{
    QSize logical = fitted;
    if (extent == AsDrawn && tilesLineUp())
        logical = QSize(tileSpan.right() + 1, tileSpan.bottom() + 1) * Tiles::side;
    const QSize needed = (logical * fittedRatio).expandedTo(image.size());
    if (needed == image.size())
        return true;
    QImage grown(needed, QImage::Format_RGB32);
    if (grown.isNull())
        return false;
    grown.setDevicePixelRatio(fittedRatio);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(grown.scanLine(y), image.constScanLine(y), size_t(image.bytesPerLine()));
    image = std::move(grown);
    return true;
}

void Canvas::render()
{
    if (marks.empty())
        return;
    if (tiles.hasPending()) {
        if (paintMarks())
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
    reused = Reused();
    tiles.clear();
    update();
}

bool Canvas::paintMarks()
{
    if (!hold(tiles.pendingRows()))
        return false;
    uchar *const bits = image.bits();
    QPainter painter(&image);
    // A tile drawn on for the first time since it was cleared starts blank.
    tiles.visitPending(0, tiles.rows() - 1, [&](int column, int row, bool drawn) {
        if (!drawn)
            painter.fillRect(tiles.tileRect(column, row), background);
    });
    const QRect held(QPoint(0, 0), fitted.boundedTo(image.size() / std::max(int(fittedRatio), 1)));
    for (const Mark &mark : marks) {
        if (mark.kind == Mark::Dot && wholePixels())
            writeDot(mark, held, int(fittedRatio), bits, image.bytesPerLine());
        else
            paint(painter, mark);
    }
    return true;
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

void Canvas::clear()
{
    fit(false);
    marks.clear();
    marked = QRect();
    tiles.clear();
    scheduleUpdate();
}

} // namespace platform
