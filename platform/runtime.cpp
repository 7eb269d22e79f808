// SPDX-License-Identifier: GPL-3.0-or-later

// The runtime services: a random source and number text.

#include "platform/runtime.h"

#include <QString>
#include <QTime>

#include <cmath>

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
