// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the notifications have said, as a screen reader is told it.

#include <QAccessible>
#include <QStringList>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

inline QStringList said;

inline void listenToAnnouncements()
{
    QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
        QAccessibleInterface *iface = event->accessibleInterface();
        if (event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
            said << iface->text(QAccessible::Name);
    });
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}
