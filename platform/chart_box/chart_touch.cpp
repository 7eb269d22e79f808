// SPDX-License-Identifier: GPL-3.0-or-later
// The chart box's presses from a touch screen or a pen: a tap, a long press, the barrel button.

#include "platform/chart_box/chart_touch.h"
#include "platform/chart_box/picture_widget.h"

#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>
#include <QTabletEvent>
#include <QTouchEvent>

namespace platform {

ChartTouch::ChartTouch(PictureWidget *box) : QObject(box), box(box)
{
    box->setAttribute(Qt::WA_AcceptTouchEvents);
    box->installEventFilter(this);
    holding.setSingleShot(true);
    connect(&holding, &QTimer::timeout, this, &ChartTouch::hold);
}

bool ChartTouch::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: touch(static_cast<QTouchEvent *>(event)); break;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: tablet(static_cast<QTabletEvent *>(event)); break;
    default: return false;
    }
    event->accept();
    return true;
}

void ChartTouch::touch(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        end();
        return;
    }
    // A new touch begins only once every finger of the last one has lifted.
    if (event->type() == QEvent::TouchBegin && !event->points().isEmpty())
        land(Contact::finger, event->points().first().id(), event->points().first().position());
    else if (down == Contact::finger)
        for (const QEventPoint &point : event->points())
            if (point.id() == finger)
                point.state() == QEventPoint::Released ? lift(point.position()) : move(point.position());
    if (event->type() == QEvent::TouchEnd && down == Contact::finger)
        end();
}

// The tip is the left button, the barrel buttons the right one, as a pen's
// driver reports them; another button presses as the mouse's other buttons do.
void ChartTouch::tablet(QTabletEvent *event)
{
    constexpr Qt::MouseButtons barrel = Qt::RightButton | Qt::MiddleButton;
    switch (event->type()) {
    case QEvent::TabletPress:
        // Qt gives the focus for a mouse's press and a touch, not for a pen's.
        if (box->focusPolicy() & Qt::ClickFocus)
            box->setFocus(Qt::MouseFocusReason);
        if (event->button() == Qt::LeftButton && !(event->buttons() & barrel)) {
            land(Contact::pen, 0, event->position());
        } else {
            // The tip with a barrel button held, too, as the mouse's right button.
            if (down == Contact::pen)
                end();
            at = event->position();
            press(event->button() & (barrel | Qt::LeftButton) ? 2 : 8, Contact::pen);
        }
        break;
    case QEvent::TabletMove:
        if (down == Contact::pen)
            move(event->position());
        break;
    default:
        if (down == Contact::pen && event->button() == Qt::LeftButton)
            lift(event->position());
    }
}

void ChartTouch::land(Contact by, int id, QPointF place)
{
    down = by;
    finger = id;
    start = at = place;
    still = true;
    holding.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

void ChartTouch::move(QPointF place)
{
    at = place;
    if (still && QLineF(start, at).length() > QGuiApplication::styleHints()->startDragDistance()) {
        still = false;
        holding.stop();
    }
}

// Lifted off the box, it presses nothing.
void ChartTouch::lift(QPointF place)
{
    at = place;
    const bool inside = QRectF(QPointF(), box->size()).contains(at);
    const Contact by = down;
    end();
    if (inside)
        press(1, by);
}

void ChartTouch::hold()
{
    if (down == Contact::none || !still)
        return;
    const Contact by = down;
    end();
    press(2, by);
}

void ChartTouch::press(std::int16_t button, Contact by)
{
    box->pointerPress(button, QGuiApplication::keyboardModifiers(), at,
                      by == Contact::pen ? PressFrom::pen : PressFrom::touch);
}

void ChartTouch::end()
{
    down = Contact::none;
    holding.stop();
}

} // namespace platform
