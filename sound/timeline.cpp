// SPDX-License-Identifier: GPL-3.0-or-later
// Where each sound goes in the stream the sound server plays.

#include "sound/timeline.h"

#include <algorithm>

namespace sound {

Write Timeline::cut(Samples next, Frame from)
{
    from = std::max(from, start);
    sound::cutShort(queued, std::size_t(from - start));
    Samples out(queued.cbegin() + std::ptrdiff_t(2 * (from - start)), queued.cend());
    out.insert(out.end(), next.cbegin(), next.cend());
    start = from;
    queued = out;
    return {from, std::move(out)};
}

Write Timeline::play(Samples next, Frame from)
{
    if (!playing(from)) {
        start = end();
        queued = next;
        return {start, std::move(next)};
    }
    return cut(std::move(next), from);
}

Write Timeline::follow(Samples next, Frame from)
{
    if (!playing(from))
        return play(std::move(next), from);
    const Frame at = end();
    queued.insert(queued.end(), next.cbegin(), next.cend());
    return {at, std::move(next)};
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
