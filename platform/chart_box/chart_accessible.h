// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chart and its points as assistive technology sees them.

class QAccessibleInterface;
class QObject;
class QString;

namespace platform {

QAccessibleInterface *chartAccessible(const QString &className, QObject *object);

} // namespace platform
