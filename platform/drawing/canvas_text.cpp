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
    // The font's key takes long to make, and the same size is set again and again.
    if (textFont.pointSizeF() == points && (textFont.resolveMask() & QFont::SizeResolved))
        return;
    textFont.setPointSizeF(points);
    fontChanged();
}

void Canvas::setFontBold(bool bold)
{
    if (textFont.bold() == bold && (textFont.resolveMask() & QFont::WeightResolved))
        return;
    textFont.setBold(bold);
    fontChanged();
}

void Canvas::fontChanged()
{
    fontKey = textFont.key();
}

} // namespace platform
