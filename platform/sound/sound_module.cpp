// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module: plays the chart's sounds through the PulseAudio client library.

#include "platform/sound/sound_module.h"

#include "sound/tone.h"

#include <pulse/pulseaudio.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#define EXPORTED __attribute__((visibility("default")))

struct minmax_sound
{
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    // What is still to be handed to the server, from the frame `at` on.
    sound::Samples queued;
    std::size_t at = 0;
    bool dead = false;

    // The program's requests wait here for the main loop's thread, which an
    // eventfd wakes: the caller never takes the main loop's lock, which that
    // thread holds while it talks to the server.
    std::mutex handoff;
    enum { none, play, stop } request = none;
    sound::Samples incoming;
    int wake = -1;
    pa_io_event *woken = nullptr;
};

namespace {

// A short buffer keeps a new tone close behind its key.
constexpr pa_usec_t bufferUsec = 25000;
constexpr pa_usec_t requestUsec = 5000;
constexpr pa_sample_spec format{PA_SAMPLE_S16LE, sound::rate, 2};

std::size_t framesLeft(const minmax_sound *output) { return output->queued.size() / 2 - output->at; }

void giveUp(minmax_sound *output, int error)
{
    if (output->dead)
        return;
    output->dead = true;
    output->queued.clear();
    output->at = 0;
    // Once for the whole program, however many outputs it makes.
    static std::atomic_flag told;
    if (!told.test_and_set())
        std::fprintf(stderr, "minmax-trainer: no sound: %s\n", pa_strerror(error));
}

// Called with the main loop locked.
void feed(minmax_sound *output, std::size_t bytes)
{
    if (output->dead || !output->stream || pa_stream_get_state(output->stream) != PA_STREAM_READY)
        return;
    const std::size_t frames = std::min(bytes / pa_frame_size(&format), framesLeft(output));
    if (frames == 0)
        return;
    if (pa_stream_write(output->stream, output->queued.data() + 2 * output->at, frames * pa_frame_size(&format), nullptr,
                        0, PA_SEEK_RELATIVE)
        < 0) {
        giveUp(output, pa_context_errno(output->context));
        return;
    }
    output->at += frames;
    if (framesLeft(output) == 0) {
        output->queued.clear();
        output->at = 0;
    }
}

// Starts playing what was just written even if it is less than the server
// would otherwise wait for, as a short tick is.
void start(minmax_sound *output)
{
    if (pa_operation *operation = pa_stream_trigger(output->stream, nullptr, nullptr))
        pa_operation_unref(operation);
}

// In the main loop's thread, with its lock held: the latest request wins.
void onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *data)
{
    auto *output = static_cast<minmax_sound *>(data);
    std::uint64_t count;
    [[maybe_unused]] const auto got = read(fd, &count, sizeof count);
    sound::Samples samples;
    decltype(output->request) request;
    {
        std::lock_guard lock(output->handoff);
        samples.swap(output->incoming);
        request = output->request;
        output->request = minmax_sound::none;
    }
    if (output->dead || request == minmax_sound::none)
        return;
    if (framesLeft(output) > 0)
        sound::cutShort(output->queued, output->at);
    if (request == minmax_sound::stop)
        return;
    sound::Samples next(output->queued.cbegin() + std::ptrdiff_t(2 * output->at), output->queued.cend());
    next.insert(next.end(), samples.cbegin(), samples.cend());
    output->queued = std::move(next);
    output->at = 0;
    if (output->stream && pa_stream_get_state(output->stream) == PA_STREAM_READY) {
        feed(output, pa_stream_writable_size(output->stream));
        start(output);
    }
}

void onWrite(pa_stream *, std::size_t bytes, void *data) { feed(static_cast<minmax_sound *>(data), bytes); }

void onStreamState(pa_stream *stream, void *data)
{
    auto *output = static_cast<minmax_sound *>(data);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        if (framesLeft(output) > 0) {
            feed(output, pa_stream_writable_size(stream));
            start(output);
        }
        break;
    case PA_STREAM_FAILED:
        giveUp(output, pa_context_errno(output->context));
        break;
    default: break;
    }
}

void onContextState(pa_context *context, void *data)
{
    auto *output = static_cast<minmax_sound *>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "a11y");
        pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "chart");
        output->stream = pa_stream_new_with_proplist(context, "chart", &format, nullptr, properties);
        pa_proplist_free(properties);
        if (!output->stream) {
            giveUp(output, pa_context_errno(context));
            break;
        }
        pa_stream_set_state_callback(output->stream, onStreamState, output);
        pa_stream_set_write_callback(output->stream, onWrite, output);
        const auto bytes = [](pa_usec_t usec) { return std::uint32_t(pa_usec_to_bytes(usec, &format)); };
        const pa_buffer_attr buffer{std::uint32_t(-1), bytes(bufferUsec), std::uint32_t(-1), bytes(requestUsec),
                                    std::uint32_t(-1)};
        if (pa_stream_connect_playback(output->stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            giveUp(output, pa_context_errno(context));
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: giveUp(output, pa_context_errno(context)); break;
    default: break;
    }
}

} // namespace

extern "C" {

EXPORTED minmax_sound *minmax_sound_open(const char *application)
{
    auto *output = new minmax_sound;
    output->loop = pa_threaded_mainloop_new();
    if (!output->loop) {
        delete output;
        return nullptr;
    }
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, application);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "io.github.minmax_trainer");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "io.github.minmax_trainer");
    output->context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(output->loop), application, properties);
    pa_proplist_free(properties);
    if (!output->context) {
        pa_threaded_mainloop_free(output->loop);
        delete output;
        return nullptr;
    }
    pa_context_set_state_callback(output->context, onContextState, output);
    output->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(output->loop);
    if (output->wake >= 0)
        output->woken = api->io_new(api, output->wake, PA_IO_EVENT_INPUT, onWake, output);
    if (!output->woken)
        giveUp(output, PA_ERR_INTERNAL);
    // A program that only beeps for a pupil has no business starting a sound server.
    if (pa_context_connect(output->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        giveUp(output, pa_context_errno(output->context));
    if (pa_threaded_mainloop_start(output->loop) < 0)
        giveUp(output, PA_ERR_INTERNAL);
    return output;
}

EXPORTED void minmax_sound_play(minmax_sound *output, const std::int16_t *samples, std::size_t count)
{
    {
        std::lock_guard lock(output->handoff);
        output->incoming.assign(samples, samples + count);
        output->request = minmax_sound::play;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(output->wake, &one, sizeof one);
}

EXPORTED void minmax_sound_stop(minmax_sound *output)
{
    {
        std::lock_guard lock(output->handoff);
        output->incoming.clear();
        output->request = minmax_sound::stop;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(output->wake, &one, sizeof one);
}

EXPORTED void minmax_sound_close(minmax_sound *output)
{
    pa_threaded_mainloop_lock(output->loop);
    if (output->stream) {
        pa_stream_set_state_callback(output->stream, nullptr, nullptr);
        pa_stream_set_write_callback(output->stream, nullptr, nullptr);
        pa_stream_disconnect(output->stream);
        pa_stream_unref(output->stream);
    }
    pa_context_set_state_callback(output->context, nullptr, nullptr);
    pa_context_disconnect(output->context);
    pa_context_unref(output->context);
    if (output->woken) {
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(output->loop);
        api->io_free(output->woken);
    }
    pa_threaded_mainloop_unlock(output->loop);
    pa_threaded_mainloop_stop(output->loop);
    pa_threaded_mainloop_free(output->loop);
    if (output->wake >= 0)
        ::close(output->wake);
    delete output;
}
}
