// SPDX-License-Identifier: GPL-3.0-or-later
// The sounds of the chart: a point's tone, the tick at an edge, a series of points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

inline constexpr int rate = 48000; // frames a second
// Left and right samples interleaved, 16 bits signed.
using Samples = std::vector<std::int16_t>;

inline constexpr double toneSeconds = 0.150;
inline constexpr double seriesToneSeconds = 0.120;
inline constexpr double seriesGapSeconds = 0.040;
inline constexpr double tickSeconds = 0.020;
inline constexpr double rampSeconds = 0.005;
inline constexpr double compareGapSeconds = 0.080;

// A point on the chart: its x gives the balance, its value the pitch.
struct Place
{
    double x, value;
};

// Hz: -100 is 220, 0 is 440, 100 is 880, one octave for every 100 units.
double pitch(double value);

// Equal-power gains: full left at x = -100, full right at x = 100.
struct Balance
{
    double left, right;
};
Balance balance(double x);

Samples tone(Place place, double seconds = toneSeconds);
// Pitchless: a short burst of noise, placed as the point it comes from.
Samples tick(double x);
// The places one after another, each as a shorter tone, with a gap between.
Samples series(const std::vector<Place> &places);

// Two points back to back, the one compared against first.
Samples pair(Place first, Place second);

// The verdicts of a press, heard without words: a rising pair of notes for a
// right answer, one low soft note for a wrong one, a chord where the series
// ends. Each is shorter than a quarter of a second and lies above or below
// every point's tone, so that none is taken for a point.
enum class Earcon { right, wrong, end };
Samples earcon(Earcon which);

// Lets what is left of a sound die away over one ramp from the frame
// `from` on and cuts it there, so that a sound stopped early does not click.
void cutShort(Samples &samples, std::size_t from);

} // namespace sound
