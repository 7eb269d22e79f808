// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the sound module on a thread of its own and hands it the chart's sounds.

#include "platform/sound/sound_output.h"

#include "platform/sound/sound_module.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform {

// Shared between the loader thread and the thread that asks for sounds. The guard covers the
// hand-over: a non-null output means that the four functions are set as well, failed means that no
// output will come, and with neither of them samples gather in pending.
struct SoundOutput::Loaded
{
    std::mutex guard;
    minmax_sound *output = nullptr;
    bool failed = false;
    sound::Samples pending;
    minmax_sound_play_t play = nullptr;
    minmax_sound_play_t follow = nullptr;
    minmax_sound_stop_t stop = nullptr;
    minmax_sound_close_t close = nullptr;
    std::thread loader;
    // After this nothing plays any more, and a stop need not wake the module:
    // counted from when the module has the samples, not from when they were asked for.
    std::chrono::steady_clock::time_point quiet;

    void load(const QStringList &candidates);
    void hand(sound::Samples samples, bool after);
    // Called with the guard held.
    void handed(const sound::Samples &samples, bool after);
};

// Runs on the loader thread. The slow part, loading the library and opening the output, is done on
// locals without the guard, so that hand() and stop() wait only for the short hand-over at the
// end.
void SoundOutput::Loaded::load(const QStringList &candidates)
{
    QString error;
    // It stays loaded after the QLibrary goes: the client library keeps threads of its own.
    QLibrary library;
    // The first path that loads wins; if none does, the error of the first one tried is what gets
    // reported.
    for (const QString &path : candidates) {
        library.setFileName(path);
        if (library.load())
            break;
        if (error.isEmpty())
            error = library.errorString();
    }
    const auto open = reinterpret_cast<minmax_sound_open_t>(library.resolve("minmax_sound_open"));
    const auto playing = reinterpret_cast<minmax_sound_play_t>(library.resolve("minmax_sound_play"));
    const auto following = reinterpret_cast<minmax_sound_play_t>(library.resolve("minmax_sound_follow"));
    const auto stopping = reinterpret_cast<minmax_sound_stop_t>(library.resolve("minmax_sound_stop"));
    const auto closing = reinterpret_cast<minmax_sound_close_t>(library.resolve("minmax_sound_close"));
    // A module that lacks even one of the five functions counts as none, and then open is not
    // called.
    const bool whole = open && playing && following && stopping && closing;
    minmax_sound *opened = whole ? open("minmax-trainer") : nullptr;
    if (library.isLoaded())
        error = whole ? QStringLiteral("the sound server's client library did not start") : library.errorString();

    std::lock_guard lock(guard);
    if (!opened) {
        // Static, so that a second SoundOutput that fails as well adds no second message.
        static std::atomic_flag told;
        if (!told.test_and_set())
            std::fprintf(stderr, "minmax-trainer: no sound: %s\n", qPrintable(error));
        failed = true;
        pending.clear();
        return;
    }
    output = opened;
    play = playing;
    follow = following;
    stop = stopping;
    close = closing;
    if (!pending.empty()) {
        // Nothing has reached the module yet, so the waiting samples go out as a fresh sound,
        // timed from now.
        handed(pending, false);
        play(output, pending.data(), pending.size());
    }
    pending.clear();
}

// Moves quiet on by the length of the samples plus the margin. 14400 samples are 7200 frames,
// which is 150 ms, and with the margin of 200 ms that makes 350 ms.
void SoundOutput::Loaded::handed(const sound::Samples &samples, bool after)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // With a margin for the way through the module and the server.
    const auto lasts = microseconds(samples.size() / 2 * 1000000 / sound::rate) + milliseconds(minmax_sound_wait_ms);
    // A following sound counts from the end of the earlier ones, or from now if that has passed.
    // Each one adds its own margin, so quiet may fall late, which costs no more than a needless
    // stop.
    quiet = (after ? std::max(quiet, now) : now) + lasts;
}

SoundOutput::SoundOutput() : loaded(std::make_unique<Loaded>())
{
    // Installed in the program's private library folder; in the build tree next to the program.
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates{dir + QStringLiteral("/" MINMAX_SOUND_MODULE), dir + QStringLiteral("/minmax-trainer-sound.so")};
    // The thread holds a plain pointer to Loaded, which stays valid because the destructor joins
    // before the struct is freed.
    loaded->loader = std::thread([loaded = loaded.get(), candidates] { loaded->load(candidates); });
}

SoundOutput::~SoundOutput()
{
    // Waits for load() to finish, however long that takes. After it no other thread uses the
    // struct, so output can be read without the guard; it is null if loading failed.
    loaded->loader.join();
    if (loaded->output)
        loaded->close(loaded->output);
}

void SoundOutput::play(sound::Samples samples) { loaded->hand(std::move(samples), false); }
void SoundOutput::follow(sound::Samples samples) { loaded->hand(std::move(samples), true); }

void SoundOutput::Loaded::hand(sound::Samples samples, bool after)
{
    std::lock_guard lock(guard);
    if (output) {
        handed(samples, after);
        (after ? follow : play)(output, samples.data(), samples.size());
    } else if (!failed) {
        // While the module loads, a new sound replaces those waiting and a following one is added
        // to them: play A, follow B, play C leaves only C.
        if (!after)
            pending.clear();
        pending.insert(pending.end(), samples.cbegin(), samples.cend());
    }
}

void SoundOutput::stop()
{
    std::lock_guard lock(loaded->guard);
    // Forgetting the waiting samples keeps a stopped sound from starting once the module is there.
    if (!loaded->output)
        loaded->pending.clear();
    else if (std::chrono::steady_clock::now() <= loaded->quiet)
        loaded->stop(loaded->output);
}

ChartSound::ChartSound() = default;
ChartSound::~ChartSound() = default;

void ChartSound::point(sound::Place place) { play(sound::tone(place)); }
void ChartSound::edge(double x) { play(sound::tick(x)); }
void ChartSound::series(const std::vector<sound::Place> &places) { play(sound::series(places)); }
void ChartSound::pair(sound::Place first, sound::Place second) { play(sound::pair(first, second)); }
void ChartSound::earcon(sound::Earcon which, bool after) { play(sound::earcon(which), after); }

void ChartSound::stop()
{
    if (output)
        output->stop();
}

bool ChartSound::toggle()
{
    on = !on;
    return on;
}

void ChartSound::play(sound::Samples samples, bool after)
{
    // Counted before the checks for mute and for empty samples, since asked() reports requests and
    // not sounds heard.
    ++count;
    if (!on || samples.empty())
        return;
    // Reached only with something to play, so a chart that is muted from the start never starts
    // the loader thread.
    if (!output)
        output = std::make_unique<SoundOutput>();
    after ? output->follow(std::move(samples)) : output->play(std::move(samples));
}

} // namespace platform
