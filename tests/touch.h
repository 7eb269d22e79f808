// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A finger on a touch screen and a pen on a tablet, as the window system hands them to the window.

#include "chart.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QStyleHints>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

inline QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

inline const QPointingDevice *stylus()
{
    static const QPointingDevice *device = [] {
        auto *pen = new QPointingDevice(QStringLiteral("pen"), 1234, QInputDevice::DeviceType::Stylus,
                                        QPointingDevice::PointerType::Pen,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
        QWindowSystemInterface::registerInputDevice(pen);
        // As a desktop's window system does: Qt makes the mouse's events of
        // whatever tablet event no widget takes.
        QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);
        return pen;
    }();
    return device;
}

// How long a still finger takes to become the right button, and a little more.
inline int holdTime()
{
    return QGuiApplication::styleHints()->mousePressAndHoldInterval() * 3 / 2;
}

// A touch on the window, at pixels of one of its widgets: Qt finds the
// widget under each finger, as it does for the window system's touches.
class Touch
{
public:
    explicit Touch(const QWidget *widget)
        : widget(widget), touch(QTest::touchEvent(widget->window(), touchScreen()))
    {
    }
    Touch &down(QPoint at, int finger = 0)
    {
        touch.press(finger, widget->mapTo(widget->window(), at));
        return *this;
    }
    Touch &move(QPoint at, int finger = 0)
    {
        touch.move(finger, widget->mapTo(widget->window(), at));
        return *this;
    }
    Touch &up(QPoint at, int finger = 0)
    {
        touch.release(finger, widget->mapTo(widget->window(), at));
        return *this;
    }
    Touch &still(int finger)
    {
        touch.stationary(finger);
        return *this;
    }

private:
    const QWidget *widget;
    QTest::QTouchEventWidgetSequence touch;
};

// One finger at a time, each call one event.
inline void touchDown(const QWidget *widget, QPoint at)
{
    Touch(widget).down(at);
}
inline void touchMove(const QWidget *widget, QPoint at)
{
    Touch(widget).move(at);
}
inline void touchUp(const QWidget *widget, QPoint at)
{
    Touch(widget).up(at);
}

inline void tap(const QWidget *widget, QPoint at)
{
    touchDown(widget, at);
    touchUp(widget, at);
}

// A tap in the middle of a control, as a pupil taps a button.
inline void tap(const platform::Control &control)
{
    tap(control.widget(), control.widget()->rect().center());
}

// The pen at a pixel of a widget with these of its buttons held (the tip is
// the left one): Qt tells a press or a release from the change of buttons.
inline void penAt(const QWidget *widget, QPoint at, Qt::MouseButtons buttons)
{
    QWindow *window = widget->window()->windowHandle();
    const QPointF local = widget->mapTo(widget->window(), QPointF(at));
    // In the window system's pixels, as its own events come.
    QWindowSystemInterface::handleTabletEvent(window, stylus(), QHighDpi::toNativeLocalPosition(local, window),
                                              QHighDpi::toNativeGlobalPosition(window->mapToGlobal(local), window),
                                              buttons, buttons & Qt::LeftButton ? 0.5 : 0, 0, 0, 0, 0, 0);
    QCoreApplication::processEvents();
}

inline void penTap(const QWidget *widget, QPoint at)
{
    penAt(widget, at, Qt::LeftButton);
    penAt(widget, at, Qt::NoButton);
}

inline void penTap(const platform::Control &control)
{
    penTap(control.widget(), control.widget()->rect().center());
}

// A still finger or pen held down past the hold time, then lifted.
inline void touchHold(const QWidget *widget, QPoint at)
{
    touchDown(widget, at);
    QTest::qWait(holdTime());
    touchUp(widget, at);
}

inline void penHold(const QWidget *widget, QPoint at)
{
    penAt(widget, at, Qt::LeftButton);
    QTest::qWait(holdTime());
    penAt(widget, at, Qt::NoButton);
}

// A control by its caption.
inline const platform::Control &namedControl(const Form1 &form, const QString &caption)
{
    const std::pair<const platform::Control *, const char *> all[] = {
        {&form.Command1, "Массив1"}, {&form.Command2, "Массив2"}, {&form.Command3, "Очистить"},
        {&form.Command4, "Точки"},   {&form.Command5, "MIN"},     {&form.Command6, "MAX"},
        {&form.Command7, "Вопросы"}, {&form.Check1, "Помощь Линии"}, {&form.Label3, "Проверка"}};
    for (const auto &[control, name] : all)
        if (caption == QString::fromUtf8(name))
            return *control;
    qFatal("no such control: %s", qPrintable(caption));
}
