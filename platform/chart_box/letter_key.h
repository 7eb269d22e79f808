// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which letter a key is, on any keyboard layout.

class QKeyEvent;

namespace platform {

// 'A' to 'Z', or 0 for a key that is no letter. A Latin letter is itself
// wherever the layout puts it; a letter of another script (a Russian
// layout's) is the Latin letter at its place on a US keyboard.
char letterOf(const QKeyEvent &event);

} // namespace platform
