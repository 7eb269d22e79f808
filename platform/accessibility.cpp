// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the accessibility factories of the chart and of the notifications.

#include "platform/accessibility.h"
#include "platform/announcer.h"
#include "platform/chart_accessible.h"

#include <QAccessible>

namespace platform {

void installAccessibility()
{
    QAccessible::installFactory(chartAccessible);
    QAccessible::installFactory(notificationAccessible);
}

} // namespace platform
