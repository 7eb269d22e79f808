// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where assistive technology is told that things are: in the screen's own pixels.

#include <QAccessibleWidget>
#include <QRect>

class QWindow;

namespace platform {

// Qt's bridge hands assistive technology each interface's rect() as it is,
// in 6.4 and in 6.8 alike, and Qt's own interfaces give logical pixels; the
// screen's pixels differ from them by the scale.
QRect toScreenPixels(const QRect &logical, const QWindow *window);

// A widget's own interface whose extents are in the screen's pixels.
class ScreenPixelsWidget : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;
    QRect rect() const override;
};

// The interfaces that Qt makes for its widgets, as they are but for their
// extents, which are in the screen's pixels. Once is enough, before the
// program's other factories, so that it is asked after them: theirs are
// ScreenPixelsWidget.
void installScreenPixelsAccessible();

} // namespace platform
