// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chart and its points as assistive technology sees them.

#include <functional>

class QAccessibleInterface;
class QObject;
class QString;

namespace platform {

class PictureWidget;

QAccessibleInterface *chartAccessible(const QString &className, QObject *object);
// Once is enough; every chart box asks for it.
void installChartAccessible();
// Runs replace(), which puts other points in the place of those shown, and
// tells assistive technology that the children went and came: one by one,
// as the signals of children removed and added that reach it.
void replaceChildren(PictureWidget *box, const std::function<void()> &replace);

} // namespace platform
