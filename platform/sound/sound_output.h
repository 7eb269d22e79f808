// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the chart's sounds on the default audio output, through a module loaded on first use.
#pragma once

#include "sound/tone.h"

#include <memory>
#include <vector>

class QString;

namespace platform {

// The one file the program in that folder loads its sound module from: the
// installed program, the absolute path the module was installed to; any
// other, the module beside it.
QString soundModulePath(const QString &programDir);

// Made on the first key that needs a sound. Loading the module and reaching
// the sound server happen on a thread of their own, so that nothing here
// waits for a device; a sound asked for meanwhile plays once it is there.
// Without a module or a server it says so once on standard error and
// stays silent.
class SoundOutput
{
public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    // Cuts short whatever still plays.
    void play(sound::Samples samples);
    // After whatever still plays, which it leaves whole.
    void follow(sound::Samples samples);
    void stop();

private:
    struct Loaded;
    std::unique_ptr<Loaded> loaded;
};

// What the chart's keys sound like. It is on until M turns it off, and it
// makes its output only when it first has something to play.
class ChartSound
{
public:
    ChartSound();
    ~ChartSound();
    void point(sound::Place place);
    // A key that could not move the cursor, on the point at x.
    void edge(double x);
    void series(const std::vector<sound::Place> &places);
    // The point compared against, then the other one.
    void pair(sound::Place first, sound::Place second);
    // After the earcon played just before it, or cutting short what plays.
    void earcon(sound::Earcon which, bool after);
    void stop();
    // Returns whether it is on now. What still plays goes on until stopped.
    bool toggle();
    // How many sounds it was asked for, muted or not: a key that asked for
    // none silences what still plays.
    unsigned asked() const { return count; }

private:
    void play(sound::Samples samples, bool after = false);
    bool on = true;
    unsigned count = 0;
    std::unique_ptr<SoundOutput> output;
};

} // namespace platform
