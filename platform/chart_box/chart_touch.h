// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Presses on the chart box from a touch screen or a pen.

#include <QObject>
#include <QPointF>
#include <QTimer>

class QTabletEvent;
class QTouchEvent;

namespace platform {

class PictureWidget;

// A touch or a pen tip that lifts, still or after moving, presses the left
// button where it lifts; one held still for the platform's press-and-hold
// time presses the right button there and then, and nothing when it lifts.
// A pen's barrel buttons press the right button at once. Of several fingers
// only the first presses. It takes every touch and tablet event of the box,
// so that Qt makes no mouse presses of them besides.
class ChartTouch : public QObject
{
public:
    explicit ChartTouch(PictureWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void touch(QTouchEvent *event);
    void tablet(QTabletEvent *event);
    enum class Contact { none, finger, pen };
    void land(Contact by, int id, QPointF at);
    void move(QPointF at);
    void lift(QPointF at);
    void hold();
    void press(std::int16_t button, Contact by);
    void end();

    PictureWidget *box;
    QTimer holding;
    // The finger or the pen tip that is to press, from landing until it
    // lifts or has pressed.
    Contact down = Contact::none;
    int finger = 0;
    QPointF start, at;
    bool still = true;
};

} // namespace platform
