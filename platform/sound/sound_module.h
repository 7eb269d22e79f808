// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound module offers the program, which loads it on first use.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct minmax_sound;

// Starts connecting to the sound server and returns at once; null only if it
// cannot even start. A server that is missing, or goes away later, is
// reported once on standard error; while it is gone sounds are dropped, and
// the next sound wanted a second or more after the last try connects again.
minmax_sound *minmax_sound_open(const char *application);
// Plays interleaved stereo samples at 48 kHz from now on; whatever still
// plays dies away over a few milliseconds first. The samples are copied.
void minmax_sound_play(minmax_sound *output, const std::int16_t *samples, std::size_t count);
// Plays them after whatever still plays, leaving that whole.
void minmax_sound_follow(minmax_sound *output, const std::int16_t *samples, std::size_t count);
void minmax_sound_stop(minmax_sound *output);
void minmax_sound_close(minmax_sound *output);

using minmax_sound_open_t = decltype(&minmax_sound_open);
using minmax_sound_play_t = decltype(&minmax_sound_play);
using minmax_sound_stop_t = decltype(&minmax_sound_stop);
using minmax_sound_close_t = decltype(&minmax_sound_close);

// How long a sound may wait for the server's stream before it is too late to play.
inline constexpr int minmax_sound_wait_ms = 200;
}
