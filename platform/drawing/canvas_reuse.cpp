// SPDX-License-Identifier: GPL-3.0-or-later

// A drawing made once for its settings and copied in whenever they come again.

#include "platform/drawing/canvas.h"

#include <cstring>

namespace platform {

bool Canvas::beginReuse(const std::string &settings)
{
    fit(true);
    reusing = drawable && tiles.isEmpty() && marks.empty() && tilesLineUp();
    if (!reusing)
        return false;
    recording = {fitted, fittedRatio, settings, fontKey, {}};
    if (reused.size != fitted || reused.ratio != fittedRatio || reused.settings != settings || reused.font != fontKey)
        return false;
    QRect span;
    for (const Run &run : reused.runs)
        span |= QRect(run.area.topLeft() / Tiles::side, run.area.bottomRight() / Tiles::side);
    if (!hold(span))
        return false;
    reusing = false;
    // Only the drawn tiles' pixels, row by row: the axes cover little of a large chart.
    for (const Run &run : reused.runs) {
        const QRect part = devicePart(run.area);
        const size_t bytes = size_t(run.pixels.width()) * 4;
        for (int y = 0; y < run.pixels.height(); ++y)
            std::memcpy(image.scanLine(part.top() + y) + part.left() * 4, run.pixels.constScanLine(y), bytes);
        for (int column = run.area.left() / Tiles::side; column <= run.area.right() / Tiles::side; ++column)
            tiles.restore(column, run.area.top() / Tiles::side);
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
    render();
    if (!drawable || image.isNull()) {
        reused = Reused();
        return;
    }
    reused = std::move(recording);
    tiles.cover(rect(), [&](const QRect &part, bool drawn) {
        if (drawn)
            reused.runs.push_back({part, image.copy(devicePart(part) & image.rect())});
    });
}

} // namespace platform
