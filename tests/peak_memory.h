// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The peak resident memory of the process, for the memory tests.

#include <fstream>
#include <string>

// The peak resident memory of this process so far, in kB; -1 where the
// system does not tell.
inline long peakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
