// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the stand-in sound module records, as the tests read it.

#include "sound/tone.h"

#include <vector>

struct StandinCall
{
    enum Kind { open, play, follow, stop, close } kind;
    sound::Samples samples;
};

// Everything recorded since the last call, which it forgets.
using standin_take_t = std::vector<StandinCall> (*)();
