// SPDX-License-Identifier: GPL-3.0-or-later

// A drawing made once for its settings and copied in whenever they come again.

#include "platform/drawing/canvas.h"

namespace platform {

bool Canvas::beginReuse(const std::string &settings)
{
    fit(true);
    reusing = drawable && tiles.isEmpty() && marks.empty() && tilesLineUp();
    if (!reusing)
        return false;
    recording = {fitted, fittedRatio, settings, fontKey, {}, {}};
    if (reused.size != fitted || reused.ratio != fittedRatio || reused.settings != settings || reused.font != fontKey)
        return false;
    reusing = false;
    // Once the drawing is kept whole, the reused one is too, in an image of
    // its own that shows runs of tiles at once and that nothing copies from
    // until it is drawn on.
    if (reused.image.isNull() && !image.isNull())
        reused.image = deviceImage(fitted, fittedRatio);
    for (auto &[place, slot] : reused.tiles) {
        if (slot >= 0 && !reused.image.isNull()) {
            const QRect part = devicePart(place.x(), place.y());
            copyTile(pixels.bits(slot), pixels.bytesPerLine(),
                     reused.image.scanLine(part.top()) + part.left() * 4, reused.image.bytesPerLine(), part.size());
            pixels.release(slot);
            slot = -1;
        }
        if (slot >= 0)
            pixels.share(slot);
        slotAt(place.x(), place.y()) = slot >= 0 ? slot : fromReused;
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
    if (fitted != recording.size || fittedRatio != recording.ratio)
        return;
    for (const auto &[place, slot] : reused.tiles)
        if (slot >= 0)
            pixels.release(slot);
    reused = std::move(recording);
    reused.tiles.clear();
    render(true);
    if (!drawable) {
        reused = Reused();
        return;
    }
    for (int row = 0; row < tiles.rows(); ++row)
        for (int column = 0; column < tiles.columns(); ++column) {
            if (!tiles.isDrawn(column, row))
                continue;
            const int slot = slotAt(column, row);
            pixels.share(slot);
            reused.tiles.push_back({QPoint(column, row), slot});
        }
}

} // namespace platform
