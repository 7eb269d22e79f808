// SPDX-License-Identifier: GPL-3.0-or-later

// A drawing made once for its settings and copied in whenever they come again.
// Drawn afresh instead, the axes made "Массив1" 2.8× and "Массив2" 1.9× as
// slow at 4K on a real X server (3.3× and 2.2× offscreen).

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
    // Only the tiles drawn on since: the axes stay in the image under a plot.
    for (const Run &run : reused.runs) {
        const QRect from = devicePart(run.area) & image.rect();
        const int row = run.area.top() / Tiles::side;
        for (int column = run.area.left() / Tiles::side; column <= run.area.right() / Tiles::side; ++column) {
            if (!tiles.isKept(column, row)) {
                const QRect part = devicePart(tiles.tileRect(column, row)) & from;
                const size_t bytes = size_t(part.width()) * 4;
                for (int y = part.top(); y <= part.bottom(); ++y)
                    std::memcpy(image.scanLine(y) + part.left() * 4,
                                run.pixels.constScanLine(y - from.top()) + (part.left() - from.left()) * 4, bytes);
            }
            tiles.restore(column, row);
        }
    }
    tiles.keep();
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
    tiles.keep();
}

} // namespace platform
