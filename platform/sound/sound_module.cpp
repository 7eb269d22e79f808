// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module: plays the chart's sounds through the PulseAudio client library.

#include "platform/sound/sound_module.h"

#include "sound/timeline.h"

#include <pulse/pulseaudio.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#define EXPORTED __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;

// Silence after every sound, longer than the blocks of any server here: PipeWire
// plays a stream's last part block only once more comes, which cut the ends off
// tones and let a scrap of the last one out before the next.
constexpr sound::Frame tailFrames = sound::rate / 50;

struct Request
{
    enum Kind { play, follow, stop } kind;
    sound::Samples samples;
};

} // namespace

struct minmax_sound
{
    std::string application;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    sound::Timeline timeline{tailFrames};
    // Where the stream last started from standing still, and when: until the
    // server says where its read index is, it follows the clock from there.
    sound::Frame startedAt = 0;
    timeval startedWhen{};
    // Asked for while the server did not take data: before the stream was
    // ready, or while the server has not answered since the last write.
    // Played once it takes data again, unless that took too long; dropped at
    // the deadline all the same, so that a hung server keeps nothing here.
    std::vector<Request> waiting;
    Clock::time_point askedAt;
    pa_time_event *tooLate = nullptr;
    // The question sent after the last write, not answered yet: until it
    // is, the server has not taken what was written before it. Since when it
    // has waited, asked again or not.
    pa_operation *unanswered = nullptr;
    Clock::time_point questioned;
    bool dead = false;
    Clock::time_point tried;
    // A connection not ready by then is given up.
    pa_time_event *connecting = nullptr;

    // The program's requests wait here for the main loop's thread, which an
    // eventfd wakes: the caller never takes the main loop's lock, which that
    // thread holds while it talks to the server.
    std::mutex handoff;
    std::vector<Request> incoming;
    int wake = -1;
    pa_io_event *woken = nullptr;
};

namespace {

// The whole of any sound fits in the server's buffer at once: a busy machine
// cannot starve a tone that is already there.
constexpr pa_usec_t bufferUsec = 3000000;
// With early requests the server keeps no more than this ahead of the sink,
// which is how close behind its key a new sound can cut in.
constexpr pa_usec_t requestUsec = 5000;
// How far ahead of the server's read index a rewrite lands, for the way to the server.
constexpr sound::Frame leadFrames = sound::rate / 100;
constexpr pa_sample_spec format{PA_SAMPLE_S16LE, sound::rate, 2};
constexpr std::size_t frameBytes = 4;
// The client library has no deadline of its own for connecting: a server
// that accepts and never answers would hold the output for good.
constexpr pa_usec_t connectUsec = 2 * PA_USEC_PER_SEC;

// Runs `callback` once, `after` from now, or at the new time if it was set already.
void arm(minmax_sound *output, pa_time_event *&event, pa_usec_t after, pa_time_event_cb_t callback)
{
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), after);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(output->loop);
    if (event)
        api->time_restart(event, &when);
    else
        event = api->time_new(api, &when, callback, output);
}

void disarm(minmax_sound *output, pa_time_event *event)
{
    if (event)
        pa_threaded_mainloop_get_api(output->loop)->time_restart(event, nullptr);
}

void forget(minmax_sound *output)
{
    output->waiting.clear();
    disarm(output, output->tooLate);
}

bool ready(const minmax_sound *output)
{
    return !output->dead && output->stream && pa_stream_get_state(output->stream) == PA_STREAM_READY;
}

void wait(minmax_sound *output, Request request)
{
    if (request.kind != Request::follow)
        forget(output);
    // Before the stream is ready nothing plays that a stop could cut.
    if (request.kind == Request::stop && !ready(output))
        return;
    if (output->waiting.empty()) {
        output->askedAt = Clock::now();
        arm(output, output->tooLate, minmax_sound_wait_ms * PA_USEC_PER_MSEC,
            [](pa_mainloop_api *, pa_time_event *, const timeval *, void *data) {
                static_cast<minmax_sound *>(data)->waiting.clear();
            });
    }
    output->waiting.push_back(std::move(request));
}

void giveUp(minmax_sound *output, int error)
{
    if (output->dead)
        return;
    output->dead = true;
    forget(output);
    disarm(output, output->connecting);
    // Once for the whole program, however often the server comes and goes.
    static std::atomic_flag told;
    if (!told.test_and_set())
        std::fprintf(stderr, "minmax-trainer: no sound: %s\n", pa_strerror(error));
}

// Whether what is written now reaches the server's stream soon: a server
// that has not answered the last question has not read the last write
// either, and what is written meanwhile would only pile up on the way.
bool taking(const minmax_sound *output)
{
    return ready(output) && !output->unanswered;
}

void apply(minmax_sound *output, Request request);

// What waited is played, unless it waited too long.
void resume(minmax_sound *output)
{
    std::vector<Request> late;
    late.swap(output->waiting);
    disarm(output, output->tooLate);
    if (Clock::now() - output->askedAt < std::chrono::milliseconds(minmax_sound_wait_ms))
        for (Request &request : late)
            apply(output, std::move(request));
}

void ask(minmax_sound *output, bool again = false);

// An answer tells that the server took everything written before the
// question. No answer within the client library's own time limit tells
// nothing of the kind: the question is asked again. What waited through a
// server that answered later than a sound may wait is dropped: its key was
// long before, and the server's read index has run on past where this side
// last saw it.
void onAnswer(pa_stream *stream, int success, void *data)
{
    auto *output = static_cast<minmax_sound *>(data);
    if (!output->unanswered || stream != output->stream)
        return;
    pa_operation_unref(output->unanswered);
    output->unanswered = nullptr;
    if (!ready(output))
        return;
    if (!success && pa_context_errno(output->context) == PA_ERR_TIMEOUT) {
        ask(output, true);
        return;
    }
    if (Clock::now() - output->questioned > std::chrono::milliseconds(minmax_sound_wait_ms))
        forget(output);
    else
        resume(output);
}

// Also where the server reads, for the next rewrite.
void ask(minmax_sound *output, bool again)
{
    if (!again)
        output->questioned = Clock::now();
    output->unanswered = pa_stream_update_timing_info(output->stream, onAnswer, output);
}

// The first frame the server has not read yet, as near as this side knows it.
sound::Frame readFrame(minmax_sound *output)
{
    const auto framesIn = [](pa_usec_t usec) { return sound::Frame(usec * sound::rate / 1000000); };
    sound::Frame frame = output->startedAt + framesIn(pa_timeval_age(&output->startedWhen));
    const pa_timing_info *timing = pa_stream_get_timing_info(output->stream);
    if (timing && !timing->read_index_corrupt && pa_timeval_cmp(&timing->timestamp, &output->startedWhen) > 0)
        frame = timing->read_index / sound::Frame(frameBytes)
                + (timing->playing ? framesIn(pa_timeval_age(&timing->timestamp)) : 0);
    return std::min(frame, output->timeline.end());
}

void apply(minmax_sound *output, Request request)
{
    const sound::Frame from = readFrame(output) + leadFrames;
    const sound::Frame end = output->timeline.end();
    const bool still = from >= end;
    sound::Write write;
    switch (request.kind) {
    case Request::play: write = output->timeline.play(std::move(request.samples), from); break;
    case Request::follow: write = output->timeline.follow(std::move(request.samples), from); break;
    case Request::stop:
        if (auto cut = output->timeline.stop(from))
            write = std::move(*cut);
        else
            return;
        break;
    }
    if (write.samples.empty())
        return;
    if (still) {
        output->startedAt = write.at;
        pa_gettimeofday(&output->startedWhen);
    }
    // Behind the end this side wrote is a rewrite: the server takes it from there.
    const bool appended = write.at == end;
    if (pa_stream_write(output->stream, write.samples.data(), write.samples.size() * sizeof(std::int16_t), nullptr,
                        appended ? 0 : write.at * sound::Frame(frameBytes), appended ? PA_SEEK_RELATIVE : PA_SEEK_ABSOLUTE)
        < 0) {
        giveUp(output, pa_context_errno(output->context));
        return;
    }
    // A short tick starts at once rather than waiting for a fuller buffer.
    if (pa_operation *operation = pa_stream_trigger(output->stream, nullptr, nullptr))
        pa_operation_unref(operation);
    ask(output);
}

void onStreamState(pa_stream *stream, void *data)
{
    auto *output = static_cast<minmax_sound *>(data);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        disarm(output, output->connecting);
        pa_gettimeofday(&output->startedWhen);
        resume(output);
        break;
    case PA_STREAM_FAILED: giveUp(output, pa_context_errno(output->context)); break;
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
        const auto bytes = [](pa_usec_t usec) { return std::uint32_t(pa_usec_to_bytes(usec, &format)); };
        // Playing starts at the first frame written.
        const pa_buffer_attr buffer{std::uint32_t(-1), bytes(bufferUsec), std::uint32_t(frameBytes), bytes(requestUsec),
                                    std::uint32_t(-1)};
        if (pa_stream_connect_playback(output->stream, nullptr, &buffer,
                                       pa_stream_flags_t(PA_STREAM_EARLY_REQUESTS | PA_STREAM_AUTO_TIMING_UPDATE), nullptr,
                                       nullptr)
            < 0)
            giveUp(output, pa_context_errno(context));
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: giveUp(output, pa_context_errno(context)); break;
    default: break;
    }
}

// With the main loop locked, or before it runs.
void disconnect(minmax_sound *output)
{
    if (output->unanswered) {
        pa_operation_cancel(output->unanswered);
        pa_operation_unref(output->unanswered);
        output->unanswered = nullptr;
    }
    if (output->stream) {
        pa_stream_set_state_callback(output->stream, nullptr, nullptr);
        pa_stream_disconnect(output->stream);
        pa_stream_unref(output->stream);
        output->stream = nullptr;
    }
    if (output->context) {
        pa_context_set_state_callback(output->context, nullptr, nullptr);
        pa_context_disconnect(output->context);
        pa_context_unref(output->context);
        output->context = nullptr;
    }
}

void connect(minmax_sound *output)
{
    disconnect(output);
    output->dead = false;
    output->tried = Clock::now();
    output->timeline.restart();
    output->startedAt = 0;
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, output->application.c_str());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "io.github.minmax_trainer");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "io.github.minmax_trainer");
    output->context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(output->loop),
                                                   output->application.c_str(), properties);
    pa_proplist_free(properties);
    if (!output->context) {
        giveUp(output, PA_ERR_INTERNAL);
        return;
    }
    pa_context_set_state_callback(output->context, onContextState, output);
    // A program that only beeps for a pupil has no business starting a sound server.
    if (pa_context_connect(output->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        giveUp(output, pa_context_errno(output->context));
        return;
    }
    // Counted as any other failure, so that the next try can reach a server started since.
    arm(output, output->connecting, connectUsec, [](pa_mainloop_api *, pa_time_event *, const timeval *, void *data) {
        auto *output = static_cast<minmax_sound *>(data);
        giveUp(output, PA_ERR_TIMEOUT);
        disconnect(output);
    });
}

// In the main loop's thread, with its lock held, each request in turn.
void onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *data)
{
    auto *output = static_cast<minmax_sound *>(data);
    std::uint64_t count;
    [[maybe_unused]] const auto got = read(fd, &count, sizeof count);
    std::vector<Request> requests;
    {
        std::lock_guard lock(output->handoff);
        requests.swap(output->incoming);
    }
    for (Request &request : requests) {
        if (output->dead) {
            if (request.kind == Request::stop || Clock::now() - output->tried < std::chrono::seconds(1))
                continue;
            connect(output);
        }
        if (taking(output) && output->waiting.empty()) {
            apply(output, std::move(request));
            continue;
        }
        if (!output->dead)
            wait(output, std::move(request));
    }
}

void hand(minmax_sound *output, Request request)
{
    {
        std::lock_guard lock(output->handoff);
        // A sound that replaces the rest makes the requests before it moot.
        if (request.kind != Request::follow)
            output->incoming.clear();
        output->incoming.push_back(std::move(request));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(output->wake, &one, sizeof one);
}

} // namespace

extern "C" {

EXPORTED minmax_sound *minmax_sound_open(const char *application)
{
    auto *output = new minmax_sound;
    output->application = application;
    output->loop = pa_threaded_mainloop_new();
    if (!output->loop) {
        delete output;
        return nullptr;
    }
    output->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(output->loop);
    if (output->wake >= 0)
        output->woken = api->io_new(api, output->wake, PA_IO_EVENT_INPUT, onWake, output);
    if (!output->woken) {
        if (output->wake >= 0)
            ::close(output->wake);
        pa_threaded_mainloop_free(output->loop);
        delete output;
        return nullptr;
    }
    connect(output);
    if (pa_threaded_mainloop_start(output->loop) < 0)
        giveUp(output, PA_ERR_INTERNAL);
    return output;
}

EXPORTED void minmax_sound_play(minmax_sound *output, const std::int16_t *samples, std::size_t count)
{
    hand(output, {Request::play, sound::Samples(samples, samples + count)});
}

EXPORTED void minmax_sound_follow(minmax_sound *output, const std::int16_t *samples, std::size_t count)
{
    hand(output, {Request::follow, sound::Samples(samples, samples + count)});
}

EXPORTED void minmax_sound_stop(minmax_sound *output)
{
    hand(output, {Request::stop, {}});
}

EXPORTED void minmax_sound_close(minmax_sound *output)
{
    pa_threaded_mainloop_lock(output->loop);
    disconnect(output);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(output->loop);
    api->io_free(output->woken);
    for (pa_time_event *event : {output->tooLate, output->connecting})
        if (event)
            api->time_free(event);
    pa_threaded_mainloop_unlock(output->loop);
    pa_threaded_mainloop_stop(output->loop);
    pa_threaded_mainloop_free(output->loop);
    ::close(output->wake);
    delete output;
}
}
