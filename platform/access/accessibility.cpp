// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the accessibility factories of the chart and of the notifications.

#include "platform/access/accessibility.h"
#include "platform/access/announcer.h"
#include "platform/chart_box/chart_accessible.h"

#include <QAccessible>

namespace platform {

void installAccessibility()
{
    installChartAccessible();
    QAccessible::installFactory(notificationAccessible);
}

} // namespace platform
