// SPDX-License-Identifier: GPL-3.0-or-later
// The samples of the chart's sounds, made from a point's value and place.

#include "sound/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

// -12 dBFS, a little under, on the louder side.
constexpr double level = 0.25 * 32767;

std::size_t frames(double seconds) { return std::size_t(std::lround(seconds * rate)); }

// A raised cosine from 0 at the first frame (or the last) up to 1 over one ramp.
double envelope(std::size_t n, std::size_t count, std::size_t ramp)
{
    const std::size_t edge = std::min(n, count - 1 - n);
    if (edge >= ramp)
        return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(ramp));
}

std::int16_t sample(double amplitude) { return std::int16_t(std::lround(amplitude)); }

} // namespace

double pitch(double value) { return 220 * std::pow(4.0, (value + 100) / 200); }

Balance balance(double x)
{
    const double angle = std::clamp((x + 100) / 200, 0.0, 1.0) * std::numbers::pi / 2;
    return {std::cos(angle), std::sin(angle)};
}

Samples tone(Place place, double seconds)
{
    const std::size_t count = frames(seconds);
    const double step = 2 * std::numbers::pi * pitch(place.value) / rate;
    const Balance gains = balance(place.x);
    Samples out(2 * count);
    for (std::size_t n = 0; n < count; ++n) {
        const double s = level * envelope(n, count, frames(rampSeconds)) * std::sin(step * double(n));
        out[2 * n] = sample(gains.left * s);
        out[2 * n + 1] = sample(gains.right * s);
    }
    return out;
}

Samples tick(double x)
{
    const std::size_t count = frames(tickSeconds);
    const Balance gains = balance(x);
    Samples out(2 * count);
    // The same burst every time: a fixed sequence of a small linear congruential generator.
    std::uint32_t state = 12345;
    for (std::size_t n = 0; n < count; ++n) {
        state = state * 1664525u + 1013904223u;
        const double noise = double(state >> 8) / double(1u << 23) - 1;
        const double s = level * envelope(n, count, count / 2) * noise;
        out[2 * n] = sample(gains.left * s);
        out[2 * n + 1] = sample(gains.right * s);
    }
    return out;
}

Samples series(const std::vector<Place> &places)
{
    Samples out;
    const Samples gap(2 * frames(seriesGapSeconds));
    for (const Place &place : places) {
        if (!out.empty())
            out.insert(out.end(), gap.cbegin(), gap.cend());
        const Samples one = tone(place, seriesToneSeconds);
        out.insert(out.end(), one.cbegin(), one.cend());
    }
    return out;
}

Samples pair(Place first, Place second)
{
    Samples out = tone(first);
    out.resize(out.size() + 2 * frames(compareGapSeconds));
    const Samples then = tone(second);
    out.insert(out.end(), then.cbegin(), then.cend());
    return out;
}

namespace {

struct Note
{
    double hertz, start, seconds, gain;
};

// Notes in the middle of both sides, each rising over one ramp and dying
// away as a struck note does, its last ramp down to silence.
Samples notes(std::initializer_list<Note> played, double attack)
{
    double length = 0;
    for (const Note &note : played)
        length = std::max(length, note.start + note.seconds);
    Samples out(2 * frames(length));
    for (const Note &note : played) {
        const std::size_t first = frames(note.start), count = frames(note.seconds);
        const double step = 2 * std::numbers::pi * note.hertz / rate;
        for (std::size_t n = 0; n < count; ++n) {
            const double decay = std::exp(-3.0 * double(n) / double(count));
            const double rise = std::min(1.0, double(n) / (attack * rate));
            const double s = note.gain * level * std::sqrt(0.5) * std::sin(step * double(n))
                             * envelope(n, count, frames(rampSeconds)) * decay * (0.5 - 0.5 * std::cos(std::numbers::pi * rise));
            for (std::size_t c = 0; c < 2; ++c)
                out[2 * (first + n) + c] = std::int16_t(out[2 * (first + n) + c] + sample(s));
        }
    }
    return out;
}

} // namespace

Samples earcon(Earcon which)
{
    switch (which) {
    // C6 then G6, a fifth up: higher than the highest point.
    case Earcon::right: return notes({{1046.5, 0, 0.080, 1}, {1568.0, 0.100, 0.120, 1}}, rampSeconds);
    // D3, below the lowest point, softer and slower to start.
    case Earcon::wrong: return notes({{146.8, 0, 0.200, 0.5}}, 0.020);
    // C5, E5 and G5 at once, a major chord: no single pitch, as no point has.
    case Earcon::end:
        return notes({{523.3, 0, 0.240, 1.0 / 3}, {659.3, 0, 0.240, 1.0 / 3}, {784.0, 0, 0.240, 1.0 / 3}}, rampSeconds);
    }
    return {};
}

void cutShort(Samples &samples, std::size_t from)
{
    const std::size_t count = samples.size() / 2;
    if (from >= count)
        return;
    const std::size_t ramp = std::min(frames(rampSeconds), count - from);
    for (std::size_t n = 0; n < ramp; ++n) {
        const double gain = 0.5 + 0.5 * std::cos(std::numbers::pi * double(n + 1) / double(ramp));
        samples[2 * (from + n)] = sample(gain * samples[2 * (from + n)]);
        samples[2 * (from + n) + 1] = sample(gain * samples[2 * (from + n) + 1]);
    }
    samples.resize(2 * (from + ramp));
}

} // namespace sound
