// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications that show with their text: what the screen reader presents wherever the focus is.

#include "platform/access/announcer.h"
#include "platform/access/screen_pixels.h"

#include <QAccessible>
#include <QWidget>

namespace platform {

// Has a screen reader speak a text by showing a child widget of no size that is presented as a
// notification. Announcer::say() uses its notifications in turn, and notificationAccessible()
// gives them their role.
class Notification : public QWidget
{
    Q_OBJECT

public:
    explicit Notification(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
    void say(const QString &text)
    {
        // A widget already visible would not show again, and the showing is what gets announced.
        hide();
        setAccessibleName(text);
        show();
    }
};

Announcer::Announcer(QWidget *window)
{
    for (Notification *&notification : notifications)
        notification = new Notification(window);
}

void Announcer::say(const std::string &text)
{
    if (text.empty() || !QAccessible::isActive())
        return;
    notifications[next]->say(QString::fromStdString(text));
    next = (next + 1) % int(std::size(notifications));
}

QAccessibleInterface *notificationAccessible(const QString &, QObject *object)
{
    if (auto *notification = qobject_cast<Notification *>(object))
        return new ScreenPixelsWidget(notification, QAccessible::Notification);
    return nullptr;
}

} // namespace platform

#include "announcer.moc"
