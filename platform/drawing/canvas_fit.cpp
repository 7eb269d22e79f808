// SPDX-License-Identifier: GPL-3.0-or-later

// Keeping a canvas's drawing when the widget changes size or screen.

#include "platform/drawing/canvas.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace platform {

bool Canvas::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        ratioChecked = false;
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Resize)
        shareBlank();
    return QWidget::event(event);
}

void Canvas::fit(bool keepDrawing)
{
    const qreal ratio = devicePixelRatioF();
    ratioChecked = true;
    if (fitted == size() && fittedRatio == ratio)
        return;
    if (keepDrawing) {
        render();
        // All in the image, or all in tiles, as the copying below expects.
        if (!image.isNull()) {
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
    const int oldColumns = tiles.columns();
    const auto oldSlot = [&](int column, int row) { return oldSlots[size_t(row) * size_t(oldColumns) + size_t(column)]; };
    fitted = size();
    fittedRatio = ratio;
    keepDrawing = keepDrawing && !tiles.isEmpty();
    if (ratio != oldRatio) {
        // The tiles are of another size now: what was drawn goes in again as
        // one picture, scaled as the screen's pixels are.
        QImage scaled;
        const QRect kept = QRect(QPoint(0, 0), oldSize) & rect();
        if (keepDrawing) {
            QImage picture = deviceImage(oldSize, oldRatio);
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
            scaled = deviceImage(kept.size(), ratio);
            QPainter(&scaled).drawImage(QRect(QPoint(0, 0), kept.size()), picture,
                                        QRectF(QPointF(0, 0), QSizeF(kept.size()) * oldRatio));
        }
        pixels.setSide(int(std::ceil(Tiles::side * ratio)));
        tiles.reset(fitted);
        tileSlots.assign(size_t(tiles.columns()) * size_t(tiles.rows()), -1);
        marks.clear();
        marked = QRect();
        if (!scaled.isNull() && !kept.isEmpty()) {
            tiles.draw(kept);
            if (whole()) {
                image = deviceImage(fitted, ratio);
                image.fill(background);
                QPainter(&image).drawImage(QPoint(0, 0), scaled);
            } else {
                tiles.visitPending(0, tiles.rows() - 1, [&](int column, int row, bool) {
                    const int slot = slotAt(column, row) = pixels.take();
                    fillTile(pixels.bits(slot), pixels.bytesPerLine(), QSize(pixels.deviceSide(), pixels.deviceSide()));
                    const QRect part = devicePart(column, row) & scaled.rect();
                    copyTile(scaled.constScanLine(part.top()) + part.left() * 4, scaled.bytesPerLine(), pixels.bits(slot),
                             pixels.bytesPerLine(), part.size());
                });
            }
            tiles.settlePending();
        }
        update();
        return;
    }
    keepDrawing ? tiles.resize(fitted) : tiles.reset(fitted);
    tileSlots.assign(size_t(tiles.columns()) * size_t(tiles.rows()), -1);
    // A drawing kept as tiles so far stays so: it is the reused one alone.
    const bool toWhole = whole() && (!oldImage.isNull() || !tilesLineUp());
    if (toWhole && keepDrawing)
        image = deviceImage(fitted, ratio);
    const int tileSide = pixels.deviceSide();
    for (int row = 0; keepDrawing && row < tiles.rows(); ++row)
        for (int column = 0; column < tiles.columns(); ++column) {
            if (!tiles.isDrawn(column, row))
                continue;
            // What was drawn within the old size, and the background past it.
            const QRect inside = devicePart(column, row) & QRect(QPoint(0, 0), oldSize * ratio);
            const uchar *from;
            qsizetype fromLine;
            if (!oldImage.isNull()) {
                from = oldImage.constScanLine(inside.top()) + inside.left() * 4;
                fromLine = oldImage.bytesPerLine();
            } else {
                from = pixels.bits(oldSlot(column, row));
                fromLine = pixels.bytesPerLine();
            }
            uchar *to;
            qsizetype toLine;
            if (toWhole) {
                const QRect part = devicePart(column, row);
                to = image.scanLine(part.top()) + part.left() * 4;
                toLine = image.bytesPerLine();
                fillTile(to, toLine, part.size());
            } else {
                to = pixels.bits(slotAt(column, row) = pixels.take());
                toLine = pixels.bytesPerLine();
                fillTile(to, toLine, QSize(tileSide, tileSide));
            }
            copyTile(from, fromLine, to, toLine, inside.size());
        }
    for (int slot : oldSlots)
        if (slot >= 0)
            pixels.release(slot);
    pixels.trim();
    update();
}

} // namespace platform
