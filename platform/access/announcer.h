// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Speaks a text to assistive technology at once, wherever the focus is.

#include <QString>

#include <string>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace platform {

class Notification;

// The screen reader asks for a notification's text some time after it
// shows, so texts said one right after another (a verdict and the score line
// of one press) each go to a notification of their own.
class Announcer
{
public:
    explicit Announcer(QWidget *window);
    // Nothing, unless assistive technology is running.
    void say(const std::string &text);

private:
    Notification *notifications[4];
    int next = 0;
};

// What assistive technology sees of a notification.
QAccessibleInterface *notificationAccessible(const QString &className, QObject *object);

} // namespace platform
