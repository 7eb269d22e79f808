// SPDX-License-Identifier: GPL-3.0-or-later
// A sound module that offers only how to open it, as an old or foreign file in the module's place would.

#include "platform/sound/sound_module.h"

extern "C" __attribute__((visibility("default"))) minmax_sound *minmax_sound_open(const char *) { return nullptr; }
