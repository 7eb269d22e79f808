// SPDX-License-Identifier: GPL-3.0-or-later
// Where each sound goes in the stream the sound server plays.

#include "sound/timeline.h"

#include <algorithm>

namespace sound {

Samples Timeline::withTail(Samples samples) const
{
    samples.resize(samples.size() + std::size_t(2 * tail), 0);
    return samples;
}

Write Timeline::cut(Samples next, Frame from)
{
    from = std::max(from, start);
    sound::cutShort(queued, std::size_t(from - start));
    Samples out(queued.cbegin() + std::ptrdiff_t(2 * (from - start)), queued.cend());
    const Samples added = withTail(std::move(next));
    out.insert(out.end(), added.cbegin(), added.cend());
    start = from;
    queued = out;
    return {from, std::move(out)};
}

Write Timeline::play(Samples next, Frame from)
{
    if (!playing(from)) {
        // Still, it starts where the stream stands; in a silent tail, as soon as it can.
        start = from >= end() ? end() : std::max(from, audibleEnd());
        queued = withTail(std::move(next));
        return {start, queued};
    }
    return cut(std::move(next), from);
}

Write Timeline::follow(Samples next, Frame from)
{
    if (!playing(from))
        return play(std::move(next), from);
    // Over the tail, so that it follows without a gap.
    const Frame at = audibleEnd();
    queued.resize(std::size_t(2 * (at - start)));
    const Samples added = withTail(std::move(next));
    queued.insert(queued.end(), added.cbegin(), added.cend());
    return {at, added};
}

std::optional<Write> Timeline::stop(Frame from)
{
    if (!playing(from))
        return std::nullopt;
    return cut({}, from);
}

void Timeline::restart()
{
    start = 0;
    queued.clear();
}

} // namespace sound
