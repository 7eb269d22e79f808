// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the sound module that records what the program hands it, so that tests hear without a server.

#include "platform/sound/sound_module.h"
#include "tests/sound_standin.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#define EXPORTED __attribute__((visibility("default")))

struct minmax_sound
{
};

namespace {

std::mutex guard;
std::vector<StandinCall> calls;

void record(StandinCall::Kind kind, const std::int16_t *samples = nullptr, std::size_t count = 0)
{
    std::lock_guard lock(guard);
    calls.push_back({kind, sound::Samples(samples, samples + count)});
}

} // namespace

extern "C" {

// MINMAX_STANDIN_OPEN_MS makes it as slow to open as a server far away.
EXPORTED minmax_sound *minmax_sound_open(const char *)
{
    if (const char *delay = std::getenv("MINMAX_STANDIN_OPEN_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
    record(StandinCall::open);
    return new minmax_sound;
}

EXPORTED void minmax_sound_play(minmax_sound *, const std::int16_t *samples, std::size_t count)
{
    record(StandinCall::play, samples, count);
}

EXPORTED void minmax_sound_follow(minmax_sound *, const std::int16_t *samples, std::size_t count)
{
    record(StandinCall::follow, samples, count);
}

EXPORTED void minmax_sound_stop(minmax_sound *) { record(StandinCall::stop); }

EXPORTED void minmax_sound_close(minmax_sound *output)
{
    record(StandinCall::close);
    delete output;
}

EXPORTED std::vector<StandinCall> standin_take()
{
    std::lock_guard lock(guard);
    std::vector<StandinCall> taken;
    taken.swap(calls);
    return taken;
}
}
