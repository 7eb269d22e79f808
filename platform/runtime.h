// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The runtime services: a random source, number text, the allocator's setting.

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace platform {

// A source of random numbers of a window's own.
class Random
{
public:
    // Uniform in [0, 1).
    float Rnd();
    // Reseeds from the time of day, in milliseconds since midnight, so that
    // two exercises made within one second differ.
    void Randomize();
    // Reseeds with this seed now, and makes every later Randomize() do the
    // same instead of reading the clock.
    void fix(std::uint32_t seed);

private:
    std::mt19937 engine;
    std::optional<std::uint32_t> fixedSeed;
};

// Keeps the memory of large images for reuse once they are freed: a window
// being resized makes images of nearly the same size again and again, and
// fresh memory from the system must be faulted in and zeroed each time.
void keepFreedMemory();
// Gives what is kept back to the system, once the window is small again.
void returnFreedMemory();

// A minus sign for a negative value, one blank otherwise, then the digits.
std::string numberText(double value);
// A value as assistive technology is to say it: the digits, after the word
// "минус" for a negative one. Read in Russian, a hyphen-minus goes unsaid
// and a true minus sign is said in English.
std::string spokenNumber(double value);

} // namespace platform
