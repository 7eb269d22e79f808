// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The resident memory of the process, at its peak and now, for the memory tests.

#include <unistd.h>

#include <fstream>
#include <string>

// A figure of this process's status, in kB; -1 where the system does not tell.
inline long statusKilobytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ':', 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The peak resident memory of this process so far.
inline long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM");
}

// The memory of its own (not of the files it maps) this process keeps resident now.
inline long residentKilobytes()
{
    return statusKilobytes("RssAnon");
}

// All this process keeps resident now, its files and shared memory too, as
// /proc/self/statm counts it in pages.
inline long statmResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = -1;
    statm >> size >> resident;
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}
