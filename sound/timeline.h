// SPDX-License-Identifier: GPL-3.0-or-later
// Where each sound goes in the stream the sound server plays: handed over whole, cut short by rewriting what is not played yet.
#pragma once

#include "sound/tone.h"

#include <cstdint>
#include <optional>

namespace sound {

// Frames of the stream, counted from its start.
using Frame = std::int64_t;

// Samples to be written into the stream from the frame `at` on, over
// whatever was written there before. The server plays no further than the
// end of the last write, so what an earlier write left beyond it is never heard.
struct Write
{
    Frame at;
    Samples samples;
};

// The stream as this side wrote it. The server plays it from its read index
// on; `from` is the first frame that a write made now can still reach before
// the server reads it. A stream with nothing left to play stands still at its
// end, so what comes next starts there at once.
class Timeline
{
public:
    // `tail` frames of silence go after every sound: a server that plays only
    // whole blocks (PipeWire's) holds back the last part of a block until more
    // comes, and what it holds back is then silence, not the sound's end.
    explicit Timeline(Frame tail = 0) : tail(tail) {}
    // A new sound from now on: what still plays dies away over one ramp
    // from `from` on, and the new sound follows it.
    Write play(Samples next, Frame from);
    // A sound after whatever still plays, which it leaves whole.
    Write follow(Samples next, Frame from);
    // Silence from `from` on: what still plays dies away over one ramp.
    std::optional<Write> stop(Frame from);
    // Whether a sound written is still to be heard from `at` on.
    bool playing(Frame at) const { return at < audibleEnd(); }
    // The end of what was written, its silent tail included.
    Frame end() const { return start + Frame(queued.size() / 2); }
    // A new stream, on a new connection.
    void restart();

private:
    Write cut(Samples next, Frame from);
    Frame audibleEnd() const { return queued.empty() ? end() : end() - tail; }
    Samples withTail(Samples samples) const;
    Frame tail;
    // The last sounds written, from the frame `start` on.
    Frame start = 0;
    Samples queued;
};

} // namespace sound
