// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which key events are the X server's auto-repeat of a key held down.

class QKeyEvent;

namespace platform {

// Starts watching the X server's key events; once, before any window shows.
void watchKeyRepeats();
// Whether a key press repeats a key held down rather than pressing it anew,
// or a release is the one just before such a press, not the key let go.
// The X server sends a held key as a release and a press at one server
// time; Qt's flag for it can be wrong (it looks for the press only while it
// is already queued), and the key events that the accessibility bridge
// hands back while a screen reader listens carry no time. The server sends
// the two together, and both pass here before the widget is handed the
// release: the release is told by the press behind it. Where the X
// server's own events are not seen, Qt's flag is all there is.
bool isRepeat(const QKeyEvent &event);

} // namespace platform
