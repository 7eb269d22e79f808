// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt widgets behind the window's controls.

#include "platform/controls/widgets.h"
#include "platform/drawing/color.h"
#include "platform/runtime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QSvgRenderer>

namespace platform {

QPalette windowPalette()
{
    QPalette palette;
    if (contrast(palette.color(QPalette::Window).rgb() & 0xFFFFFF, 0x000000) < 4.5)
        palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// The design's face where it is installed, else one that has Cyrillic.
QFont captionFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

namespace {
void drawFocusFrame(QWidget *widget, QPainter &painter, const QRect &frame)
{
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.rect = frame;
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
}
} // namespace

// Laid out from the left edge, then mirrored whole for a right-to-left layout.
void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.direction = Qt::LeftToRight;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const QRect box(QPoint(indicator.left(), (height() - indicator.height()) / 2), indicator.size());
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    const QRect textRect = rect().adjusted(box.right() + gap + 1, 0, 0, 0);
    option.direction = layoutDirection();
    option.rect = QStyle::visualRect(layoutDirection(), rect(), box);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    const QRect shownText = QStyle::visualRect(layoutDirection(), rect(), textRect);
    painter.setPen(palette().color(QPalette::WindowText));
    // Against the indicator either way, as the mirror of the left-to-right box.
    painter.drawText(shownText, QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap,
                     text());
    if (hasFocus())
        drawFocusFrame(this, painter, shownText.adjusted(0, 1, -1, -2));
}

LabelButton::LabelButton(QWidget *parent) : EnterPresses<QAbstractButton>(parent)
{
    // Reached by Tab, as a label is not by a click.
    setFocusPolicy(Qt::TabFocus);
    setForegroundRole(QPalette::WindowText);
    setBackgroundRole(QPalette::Window);
}

// Its text as a plain label lays it out: wrapped, from the top left.
void LabelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), Qt::Alignment(flags)) | flags,
                          palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus())
        drawFocusFrame(this, painter,
                       area.intersected(fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignTop, text()).adjusted(-2, -1, 2, 1)));
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    byPointer = true;
    QAbstractButton::mouseReleaseEvent(event);
    byPointer = false;
}

namespace {
// Past this many device pixels a window keeps the memory of its freed
// frames while it is resized; back below it, the memory goes back.
constexpr qint64 largeWindow = 1600 * 1600;
} // namespace

void WindowWidget::resizeEvent(QResizeEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const bool nowLarge = qint64(width() * ratio) * qint64(height() * ratio) > largeWindow;
    returnFreed = returnFreed || (large && !nowLarge);
    large = nowLarge;
    emit resized();
}

// Qt has made the frame of the new size by the time the window paints.
void WindowWidget::paintEvent(QPaintEvent *event)
{
    Canvas::paintEvent(event);
    if (returnFreed) {
        returnFreed = false;
        returnFreedMemory();
    }
}

void ImageWidget::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (shown.size() != size() * ratio) {
        shown = QPixmap(size() * ratio);
        shown.setDevicePixelRatio(ratio);
        shown.fill(Qt::transparent);
        QPainter painter(&shown);
        QSvgRenderer(picture).render(&painter, rect());
    }
    QPainter(this).drawPixmap(0, 0, shown);
}

} // namespace platform
