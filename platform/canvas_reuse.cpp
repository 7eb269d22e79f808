// SPDX-License-Identifier: GPL-3.0-or-later

// A drawing made once for its settings and copied in whenever they come again.

#include "platform/canvas.h"

#include <cmath>

namespace platform {

bool Canvas::beginReuse(const std::string &settings)
{
    fit(true);
    // Tiles of a fractional number of device pixels would not line up.
    const double tileSide = Tiles::side * fittedRatio;
    reusing = tiles.isEmpty() && marks.empty() && tileSide == std::floor(tileSide);
    if (!reusing)
        return false;
    recording = {fitted, fittedRatio, settings, fontKey, {}, {}};
    if (reused.size != fitted || reused.ratio != fittedRatio || reused.settings != settings || reused.font != fontKey)
        return false;
    reusing = false;
    const bool toWhole = !reused.image.isNull();
    if (toWhole && image.isNull()) {
        image = QImage(fitted * fittedRatio, QImage::Format_RGB32);
        image.setDevicePixelRatio(fittedRatio);
    }
    for (const auto &[place, slot] : reused.tiles) {
        if (toWhole) {
            slotAt(place.x(), place.y()) = fromReused;
        } else {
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
            if (reused.image.isNull()) {
                slot = slotAt(column, row);
                pixels.share(slot);
            }
            reused.tiles.push_back({QPoint(column, row), slot});
        }
}

} // namespace platform
