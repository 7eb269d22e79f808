// SPDX-License-Identifier: GPL-3.0-or-later

// The kept drawing of a widget: marks painted when shown, in tiles, with reusable layers.

#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QPaintEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
// Past this many device pixels a drawing is kept as its drawn tiles only.
constexpr qint64 largestWhole = 1600 * 1600;
// Tiles are painted in bands of this many rows: a band's pixels are few
// enough to stay in the cache, and a long line is painted once per band.
constexpr int bandRows = 4;
} // namespace

// Keeps a widget's drawing as pixels that a paint only copies to the screen. dot(), line() and
// print() queue marks through add(), which also flags the tiles they touch; render() paints the
// queue once paintEvent() needs that area, or fit() or endReuse() needs finished pixels. The
// pixels lie in one image when whole() says so, else in a slot per drawn tile. Tiles and slots are
// laid out for one size and pixel ratio, so fit() must run before they are used after a change.
// beginReuse() and endReuse() keep a finished drawing for the next time.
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
            // Distances are taken from pixel centres. For width 6 the radius is 3: row 0 has dy
            // -2.5 and half about 1.66, so first is ceil(0.84) = 1 and last is 4. The rows come
            // out 4, 6, 6, 6, 6 and 4 pixels long.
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

void Canvas::line(QPointF from, QPointF to, int width, QColor ink)
{
    // The pen reaches half its width beyond the line, and a round cap as far past its ends.
    const double reach = width / 2.0 + 1;
    // Tiles are flagged for painting from this rectangle alone, so it is normalized for lines
    // running left or up and rounded outwards. A width of 6 gives a reach of 4 pixels on each
    // side.
    const QRect area = QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect();
    add({Mark::Line, ink.rgb(), width, from, to, area, {}});
}

void Canvas::print(QPointF corner, const Shaped &text, QColor ink)
{
    const QRect area = QRectF(corner, QSizeF(text.advance, text.height)).adjusted(-2, -2, 2, 2).toAlignedRect();
    // The mark carries its own font, since setFontSize() or setFontBold() may change textFont
    // before the mark is painted.
    add({Mark::Text, ink.rgb(), 0, corner, corner, area, Mark::Printed{text.text, textFont}});
}

void Canvas::add(Mark mark)
{
    // The tile grid must match the present size before the mark's area is entered in it.
    // ratioChecked spares asking for the pixel ratio at each mark.
    if (fitted != size() || !ratioChecked)
        fit(true);
    tiles.draw(mark.area);
    marked |= mark.area & rect();
    scheduleUpdate();
    marks.push_back(std::move(mark));
}

bool Canvas::whole() const
{
    // A tile side that is no whole number of device pixels, say 80.5, cannot fill a slot exactly,
    // so such a drawing is kept whole whatever its size. Otherwise only WholeWidget qualifies, up
    // to the limit: 1600 by 1600 at ratio 1 is just within it, while at ratio 2 it has 10,240,000
    // pixels and goes to tiles.
    const double tileSide = Tiles::side * fittedRatio;
    return tileSide != std::floor(tileSide)
           || (extent == WholeWidget && qint64(fitted.width() * fittedRatio) * qint64(fitted.height() * fittedRatio) <= largestWhole);
}

QRect Canvas::devicePart(int column, int row, QPoint origin) const
{
    const QRect logical = tiles.tileRect(column, row).translated(-origin);
    return QRect(QPointF(logical.topLeft()).toPoint() * fittedRatio, logical.size() * fittedRatio);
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

void Canvas::render()
{
    if (marks.empty())
        return;
    // Marks that leave no tile pending are simply dropped. settlePending() must follow the
    // painting, which asks of each pending tile whether it already held a drawing.
    if (tiles.hasPending()) {
        if (whole())
            renderWhole();
        else
            renderTiles();
        tiles.settlePending();
    }
    marks.clear();
    marked = QRect();
}

void Canvas::ownTile(int column, int row)
{
    int &slot = slotAt(column, row);
    // Copy on write for the whole image: a tile marked fromReused still shows reused.image, so its
    // pixels are brought into image before they are painted on, or before fit() drops the reused
    // drawing.
    if (slot != fromReused)
        return;
    slot = -1;
    const QRect part = devicePart(column, row);
    const qsizetype offset = part.top() * image.bytesPerLine() + part.left() * 4;
    copyTile(reused.image.constBits() + offset, reused.image.bytesPerLine(), image.bits() + offset,
             image.bytesPerLine(), part.size());
}

void Canvas::renderWhole()
{
    if (image.isNull()) {
        image = QImage(fitted * fittedRatio, QImage::Format_RGB32);
        image.setDevicePixelRatio(fittedRatio);
    }
    // Before the painter opens: the reused drawing may share the image still.
    image.detach();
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
}

// Each band of tiles is put together in a scratch image from the tiles'
// own pixels, painted on with every mark that meets it, in order, and taken
// apart again.
void Canvas::renderTiles()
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
        // Spans the first to the last pending column. Tiles between them that are not pending hold
        // undefined pixels here; marks may fall on them, but they are not copied back.
        QImage scratch(band, QImage::Format_RGB32);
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
            // The enclosing block ends the painter before scratch is read back. Marks keep their
            // logical coordinates: the translation moves the band's corner to 0, 0, and the test
            // below uses the band in logical pixels too.
            QPainter painter(&scratch);
            painter.translate(-origin);
            const QRect covered(origin, QSize(band.width() / tileSide, band.height() / tileSide) * Tiles::side);
            for (const Mark &mark : marks)
                if (mark.area.intersects(covered))
                    paint(painter, mark);
        }
        tiles.visitPending(top, bottom, [&](int column, int row, bool) {
            int &slot = slotAt(column, row);
            // A shared slot also belongs to the reused drawing. Giving up this hold and taking
            // another slot leaves those pixels unchanged; nothing is lost, as the tile's content
            // is already in scratch.
            if (slot >= 0 && pixels.isShared(slot)) {
                pixels.release(slot);
                slot = -1;
            }
            if (slot < 0)
                slot = pixels.take();
            // Past the surface's edge too: fit() cuts that off, should the surface grow.
            copyTile(inScratch(column, row), scratch.bytesPerLine(), pixels.bits(slot), pixels.bytesPerLine(),
                     QSize(tileSide, tileSide));
        });
    }
}

void Canvas::releaseSlots()
{
    for (int &slot : tileSlots) {
        if (slot >= 0)
            pixels.release(slot);
        slot = -1;
    }
}

bool Canvas::event(QEvent *event)
{
    // The new screen may have another pixel ratio. Only the check is reopened here; the next add()
    // or paint lets fit() compare the ratio again.
    if (event->type() == QEvent::ScreenChangeInternal)
        ratioChecked = false;
    return QWidget::event(event);
}

void Canvas::fit(bool keepDrawing)
{
    const qreal ratio = devicePixelRatioF();
    ratioChecked = true;
    // With nothing changed, the reused drawing stays as well; clear() followed by beginReuse()
    // depends on this.
    if (fitted == size() && fittedRatio == ratio)
        return;
    // Queued marks were measured against the old tiles, so they are painted before that layout
    // goes. Tiles still showing the reused image get their own pixels, because that image is
    // dropped just below.
    if (keepDrawing) {
        render();
        if (!image.isNull()) {
            image.detach();
            for (int row = 0; row < tiles.rows(); ++row)
                for (int column = 0; column < tiles.columns(); ++column)
                    ownTile(column, row);
        }
    }
    for (const auto &[place, slot] : reused.tiles)
        if (slot >= 0)
            pixels.release(slot);
    reused = Reused();
    const QSize oldSize = fitted;
    const qreal oldRatio = fittedRatio;
    const QImage oldImage = std::exchange(image, QImage());
    std::vector<int> oldSlots = std::move(tileSlots);
    // Taken before tiles is laid out anew: an old slot's index depends on the old number of
    // columns.
    const int oldColumns = tiles.columns();
    const auto oldSlot = [&](int column, int row) { return oldSlots[size_t(row) * size_t(oldColumns) + size_t(column)]; };
    fitted = size();
    fittedRatio = ratio;
    keepDrawing = keepDrawing && !tiles.isEmpty();
    // fittedRatio starts at 0, so the first call comes this way too and gives pixels its tile
    // side.
    if (ratio != oldRatio) {
        // The tiles are of another size now: what was drawn goes in again as
        // one picture, scaled as the screen's pixels are.
        QImage scaled;
        const QRect kept = QRect(QPoint(0, 0), oldSize) & rect();
        if (keepDrawing) {
            QImage picture(oldSize * oldRatio, QImage::Format_RGB32);
            picture.setDevicePixelRatio(oldRatio);
            picture.fill(background);
            QPainter copy(&picture);
            for (int row = 0; row < tiles.rows(); ++row)
                for (int column = 0; column < tiles.columns(); ++column) {
                    if (!tiles.isDrawn(column, row))
                        continue;
                    const QRect part = tiles.tileRect(column, row);
                    QRect source(part.topLeft() * oldRatio, part.size() * oldRatio);
                    if (oldImage.isNull()) {
                        QRect inBlock;
                        const QImage &block = pixels.image(oldSlot(column, row), &inBlock);
                        copy.drawImage(part, block, QRect(inBlock.topLeft(), source.size()));
                    } else {
                        copy.drawImage(part, oldImage, source);
                    }
                }
            copy.end();
            scaled = QImage(kept.size() * ratio, QImage::Format_RGB32);
            scaled.setDevicePixelRatio(ratio);
            QPainter(&scaled).drawImage(QRect(QPoint(0, 0), kept.size()), picture,
                                        QRectF(QPointF(0, 0), QSizeF(kept.size()) * oldRatio));
        }
        // Must follow the copy above, which still reads slots of the old side. A fractional side
        // is rounded up, though whole() then keeps the drawing out of the slots.
        pixels.setSide(int(std::ceil(Tiles::side * ratio)));
        tiles.reset(fitted);
        tileSlots.assign(size_t(tiles.columns()) * size_t(tiles.rows()), -1);
        marks.clear();
        marked = QRect();
        if (!scaled.isNull() && !kept.isEmpty()) {
            // The whole kept area counts as drawn from now on, blank tiles included, since the
            // scaled picture holds their background as pixels.
            tiles.draw(kept);
            if (whole()) {
                image = QImage(fitted * ratio, QImage::Format_RGB32);
                image.setDevicePixelRatio(ratio);
                image.fill(background);
                QPainter(&image).drawImage(QPoint(0, 0), scaled);
            } else {
                tiles.visitPending(0, tiles.rows() - 1, [&](int column, int row, bool) {
                    const int slot = slotAt(column, row) = pixels.take();
                    // A tile at the edge may reach past the scaled picture; filling it first
                    // leaves background there.
                    fillTile(pixels.bits(slot), pixels.bytesPerLine(), QSize(pixels.deviceSide(), pixels.deviceSide()));
                    const QRect part = devicePart(column, row) & scaled.rect();
                    copyTile(scaled.constBits() + part.top() * scaled.bytesPerLine() + part.left() * 4,
                             scaled.bytesPerLine(), pixels.bits(slot), pixels.bytesPerLine(), part.size());
                });
            }
            tiles.settlePending();
        }
        update();
        return;
    }
    keepDrawing ? tiles.resize(fitted) : tiles.reset(fitted);
    tileSlots.assign(size_t(tiles.columns()) * size_t(tiles.rows()), -1);
    // The ratio is the same, so pixels are copied unscaled. The new size may still change the
    // answer of whole(), so a drawing kept in either form can move to the other.
    const bool toWhole = whole();
    if (toWhole && keepDrawing) {
        image = QImage(fitted * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
    }
    const int tileSide = pixels.deviceSide();
    for (int row = 0; keepDrawing && row < tiles.rows(); ++row)
        for (int column = 0; column < tiles.columns(); ++column) {
            if (!tiles.isDrawn(column, row))
                continue;
            // What was drawn within the old size, and the background past it.
            const QRect inside = devicePart(column, row) & QRect(QPoint(0, 0), oldSize * ratio);
            // Clipping to the old size also keeps the reads within oldImage, and leaves out what
            // renderTiles() painted beyond the old edge.
            const uchar *from;
            qsizetype fromLine;
            if (!oldImage.isNull()) {
                from = oldImage.constBits() + inside.top() * oldImage.bytesPerLine() + inside.left() * 4;
                fromLine = oldImage.bytesPerLine();
            } else {
                from = pixels.bits(oldSlot(column, row));
                fromLine = pixels.bytesPerLine();
            }
            uchar *to;
            qsizetype toLine;
            if (toWhole) {
                const QRect part = devicePart(column, row);
                to = image.bits() + part.top() * image.bytesPerLine() + part.left() * 4;
                toLine = image.bytesPerLine();
                fillTile(to, toLine, part.size());
            } else {
                to = pixels.bits(slotAt(column, row) = pixels.take());
                toLine = pixels.bytesPerLine();
                fillTile(to, toLine, QSize(tileSide, tileSide));
            }
            copyTile(from, fromLine, to, toLine, inside.size());
        }
    // Released only after the loop, which reads from them; a slot given up earlier could be handed
    // out by take() and overwritten.
    for (int slot : oldSlots)
        if (slot >= 0)
            pixels.release(slot);
    pixels.trim();
    update();
}

void Canvas::clear()
{
    // Settles a new size without carrying the drawing over. At an unchanged size image stays
    // allocated, and its old pixels do not show, because the tiles count as blank once cleared.
    fit(false);
    marks.clear();
    marked = QRect();
    tiles.clear();
    releaseSlots();
    scheduleUpdate();
}

bool Canvas::beginReuse(const std::string &settings)
{
    fit(true);
    // Tiles of a fractional number of device pixels would not line up.
    const double tileSide = Tiles::side * fittedRatio;
    // A false result has two meanings. On a canvas that is not clear, or with a fractional tile
    // side, nothing will be recorded; otherwise reusing stays true and endReuse() keeps what is
    // drawn next. On a true result the old drawing is already back in place and endReuse() does
    // nothing.
    reusing = tiles.isEmpty() && marks.empty() && tileSide == std::floor(tileSide);
    if (!reusing)
        return false;
    recording = {fitted, fittedRatio, settings, fontKey, {}, {}};
    if (reused.size != fitted || reused.ratio != fittedRatio || reused.settings != settings || reused.font != fontKey)
        return false;
    reusing = false;
    const bool toWhole = !reused.image.isNull();
    // No pixels are copied: the tiles only point at reused.image. image must exist all the same,
    // since paintEvent() tells the two forms of storage apart by it.
    if (toWhole && image.isNull()) {
        image = QImage(fitted * fittedRatio, QImage::Format_RGB32);
        image.setDevicePixelRatio(fittedRatio);
    }
    for (const auto &[place, slot] : reused.tiles) {
        if (toWhole) {
            slotAt(place.x(), place.y()) = fromReused;
        } else {
            // A second hold on the slot, so that clear() gives up this one and the reused drawing
            // keeps its own.
            pixels.share(slot);
            slotAt(place.x(), place.y()) = slot;
        }
        tiles.restore(place.x(), place.y());
    }
    scheduleUpdate();
    return true;
}

void Canvas::endReuse()
{
    if (!reusing)
        return;
    reusing = false;
    // The size or ratio changed during the drawing, so the result is not the one the recording
    // describes.
    if (fitted != recording.size || fittedRatio != recording.ratio)
        return;
    for (const auto &[place, slot] : reused.tiles)
        if (slot >= 0)
            pixels.release(slot);
    reused = std::move(recording);
    reused.tiles.clear();
    render();
    // Kept whole, the drawing shares its image until it is drawn on again.
    if (whole())
        reused.image = image;
    for (int row = 0; row < tiles.rows(); ++row)
        for (int column = 0; column < tiles.columns(); ++column) {
            if (!tiles.isDrawn(column, row))
                continue;
            int slot = -1;
            // With a shared image the slot stays -1 and the place is enough. Otherwise the slot
            // gets a second holder, and renderTiles() moves the tile to another slot if it is
            // drawn on later.
            if (reused.image.isNull()) {
                slot = slotAt(column, row);
                pixels.share(slot);
            }
            reused.tiles.push_back({QPoint(column, row), slot});
        }
}

const Canvas::Shaped &Canvas::shape(const QString &text)
{
    const QString key = fontKey + QChar(0) + text;
    if (const Shaped *found = shaped.object(key))
        return *found;
    const QFontMetricsF metrics(textFont, this);
    QStaticText layout(text);
    // Otherwise Qt would guess the format, and a text with angle brackets could be taken for
    // markup. prepare() does the layout here rather than at the first draw.
    layout.setTextFormat(Qt::PlainText);
    layout.prepare(QTransform(), textFont);
    auto *made = new Shaped{layout, metrics.horizontalAdvance(text), metrics.height()};
    // The cache owns the entry from here on and may drop it as others come in, so the returned
    // reference is for use before another text is shaped.
    shaped.insert(key, made);
    return *made;
}

void Canvas::setFontSize(double points)
{
    textFont.setPointSizeF(points);
    fontChanged();
}

void Canvas::setFontBold(bool bold)
{
    textFont.setBold(bold);
    fontChanged();
}

void Canvas::fontChanged()
{
    // shape() and beginReuse() compare this key instead of the font; left stale, it would bring
    // back layouts or a drawing in the former font.
    fontKey = textFont.key();
}

void Canvas::paintEvent(QPaintEvent *event)
{
    fit(true);
    // Drawing that lies wholly under other widgets is not painted until it shows.
    if (!marks.empty() && event->region().intersects(marked))
        render();
    QPainter screen(this);
    const qreal ratio = fittedRatio;
    const bool fromImage = !image.isNull();
    for (const QRect &area : event->region()) {
        tiles.cover(area & rect(), [&](const QRect &part, bool drawn) {
            if (!drawn) {
                screen.fillRect(part, background);
            } else if (fromImage) {
                // Runs of tiles that show the reused drawing, and of those that show their own.
                const int row = part.top() / Tiles::side, last = part.right() / Tiles::side;
                // If columns 2 and 3 show the reused drawing and 4 to 6 their own, two images are
                // drawn instead of five. The row comes from part.top() alone, so a part must lie
                // within one row of tiles.
                for (int column = part.left() / Tiles::side; column <= last; ++column) {
                    const bool reusedHere = slotAt(column, row) == fromReused;
                    const int first = column;
                    while (column < last && (slotAt(column + 1, row) == fromReused) == reusedHere)
                        ++column;
                    const QRect run = part & QRect(first * Tiles::side, part.top(), (column - first + 1) * Tiles::side,
                                                   part.height());
                    screen.drawImage(run, reusedHere ? reused.image : image,
                                     QRectF(QPointF(run.topLeft()) * ratio, QSizeF(run.size()) * ratio));
                }
            } else {
                for (int column = part.left() / Tiles::side; column <= part.right() / Tiles::side; ++column) {
                    const int row = part.top() / Tiles::side;
                    const QRect tile = tiles.tileRect(column, row), shown = tile & part;
                    QRect source;
                    const QImage &block = pixels.image(slotAt(column, row), &source);
                    // The source starts where the shown part lies in its tile: at ratio 2, a part
                    // 10 pixels in from the tile's left edge begins 20 device pixels into the
                    // slot.
                    screen.drawImage(shown, block,
                                     QRectF(QPointF(source.topLeft()) + QPointF(shown.topLeft() - tile.topLeft()) * ratio,
                                            QSizeF(shown.size()) * ratio));
                }
            }
        });
    }
}

void Canvas::scheduleUpdate()
{
    // However many marks are added, one queued call serves them all, once control is back in the
    // event loop.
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
