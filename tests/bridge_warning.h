// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The line Qt 6.4's bridge to AT-SPI writes when a client asks about an object that is no longer valid.

#include <QAccessible>
#include <QLoggingCategory>

inline const QString bridgeInvalid = QStringLiteral("WARNING Qt AtSpiAdaptor: Accessible invalid: ");

inline void bridgeWarns(const char *category, const QString &words, QAccessibleInterface *object, QAccessible::Id id)
{
    const QLoggingCategory from(category);
    qCWarning(from) << words << object << QStringLiteral("/org/a11y/atspi/accessible/%1").arg(id);
}
