// SPDX-License-Identifier: GPL-3.0-or-later

// The runtime services: a random source, the memory of freed images, and number text.

#include "platform/runtime.h"

#include <QString>
#include <QTime>

#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

float Random::Rnd()
{
    // 24 random bits make a float in [0, 1) exactly, never rounding up to 1.
    return float(engine() >> 8) * 0x1p-24f;
}

void Random::Randomize()
{
    engine.seed(fixedSeed ? *fixedSeed : std::uint32_t(QTime::currentTime().msecsSinceStartOfDay()));
}

void Random::fix(std::uint32_t seed)
{
    fixedSeed = seed;
    engine.seed(seed);
}

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Past 32 MB glibc maps every block afresh whatever its threshold says:
    // a 4K or 8K frame would be. Serve every block from the heap instead, and
    // keep what is freed at its top, up to a few frames of the largest screen.
    // Offscreen, whose backing store is such a block, Resize by one pixel
    // took 78 ms at 7680 x 4320 without this against 16 ms with it, and
    // 1.16x as long at 3840 x 2160. Under Xvfb Qt allocates 104 MB at 8K to
    // copy the chart under a paint event's many changed tiles: "Помощь
    // Линии" there took 1.07-1.15x as long without this, in three sittings.
    // The 4K peak was some 2 MB lower without it (75.7 against 77.5 MB,
    // medians of twelve runs, each build's runs 5 MB apart).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

// Back at 988 x 583 after a trip to 8K the program kept 48 MB resident
// under Xvfb without this and the setting above, and 34 MB with this,
// with the setting or without it.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::string numberText(double value)
{
    const double magnitude = std::fabs(value);
    const QString digits = magnitude == std::floor(magnitude) && magnitude < 1e15
                               ? QString::number(qint64(magnitude))
                               : QString::number(magnitude, 'g', 7);
    std::string text(1, value < 0 ? '-' : ' ');
    return text += digits.toStdString();
}

std::string spokenNumber(double value)
{
    const std::string text = numberText(value);
    return (value < 0 ? "минус " : "") + text.substr(1);
}

} // namespace platform
