// SPDX-License-Identifier: GPL-3.0-or-later

// The text font of a canvas and its texts laid out once.

#include "platform/drawing/canvas.h"

#include <QFontMetricsF>

namespace platform {

const Canvas::Shaped &Canvas::shape(const QString &text)
{
    const QString key = fontKey + QChar(0) + text;
    if (const Shaped *found = shaped.object(key))
        return *found;
    const QFontMetricsF metrics(textFont, this);
    QStaticText layout(text);
    layout.setTextFormat(Qt::PlainText);
    layout.prepare(QTransform(), textFont);
    auto *made = new Shaped{layout, metrics.horizontalAdvance(text), metrics.height()};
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
    fontKey = textFont.key();
}

} // namespace platform
