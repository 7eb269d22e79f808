// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What assistive technology is told of the widgets that Qt does not know.

namespace platform {

// Once, at start-up, before any window shows.
void installAccessibility();

} // namespace platform
