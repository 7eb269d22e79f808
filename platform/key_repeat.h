// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which key presses are the X server's auto-repeat of a key held down.

class QKeyEvent;

namespace platform {

// Starts watching the X server's key events; once, before any window shows.
void watchKeyRepeats();
// Whether a key press repeats a key held down rather than pressing it anew.
// The X server sends a held key as a release and a press at one server
// time; Qt's flag for it can be wrong (it looks for the press only while it
// is already queued), and the key events that the accessibility bridge
// hands back while a screen reader listens carry no time. Where the X
// server's own events are not seen, Qt's flag is all there is.
bool isRepeat(const QKeyEvent &event);

} // namespace platform
