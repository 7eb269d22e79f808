// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the sound module on a thread of its own and hands it the chart's sounds.

#include "platform/sound/sound_output.h"

#include "platform/sound/sound_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <type_traits>

namespace platform {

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

    void load(const QString &path);
    void hand(sound::Samples samples, bool after);
    // Called with the guard held.
    void handed(const sound::Samples &samples, bool after);
};

void SoundOutput::Loaded::load(const QString &path)
{
    // It stays loaded after the QLibrary goes: the client library keeps threads of its own.
    QLibrary library(path);
    QString error;
    minmax_sound *opened = nullptr;
    minmax_sound_open_t open = nullptr;
    // Into the members, which nothing reads before the output is set under the guard.
    const auto resolve = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function && error.isEmpty())
            error = QStringLiteral("%1 has no function %2").arg(path, QLatin1String(name));
    };
    if (!library.load()) {
        error = library.errorString();
    } else {
        resolve(open, "minmax_sound_open");
        resolve(play, "minmax_sound_play");
        resolve(follow, "minmax_sound_follow");
        resolve(stop, "minmax_sound_stop");
        resolve(close, "minmax_sound_close");
        if (error.isEmpty() && !(opened = open("minmax-trainer")))
            error = QStringLiteral("the sound server's client library did not start");
    }

    std::lock_guard lock(guard);
    if (!opened) {
        static std::atomic_flag told;
        if (!told.test_and_set())
            std::fprintf(stderr, "minmax-trainer: no sound: %s\n", qPrintable(error));
        failed = true;
        pending.clear();
        return;
    }
    output = opened;
    if (!pending.empty()) {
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

QString soundModulePath(const QString &programDir)
{
    // Both canonical, so that a link to either folder still tells them apart.
    const QString installed = QDir(QStringLiteral(MINMAX_INSTALLED_PROGRAM_DIR)).canonicalPath();
    const QString here = QDir(programDir).canonicalPath();
    if (!installed.isEmpty() && here == installed)
        return QStringLiteral(MINMAX_INSTALLED_SOUND_MODULE);
    return programDir + QStringLiteral("/minmax-trainer-sound.so");
}

SoundOutput::SoundOutput() : loaded(std::make_unique<Loaded>())
{
    const QString path = soundModulePath(QCoreApplication::applicationDirPath());
    loaded->loader = std::thread([loaded = loaded.get(), path] { loaded->load(path); });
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
