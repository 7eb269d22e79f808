// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exercise state: every variable the window keeps, in the kinds it keeps them.

#include <cassert>
#include <cstdint>

using Single = float;
using Integer = std::int16_t;
// A general numeric value. Only whole numbers and Single values are ever
// stored in one, and a double holds both exactly; empty reads as 0.
using Number = double;

enum Boolean : std::int16_t { False = 0, True = -1 };

// Slots 1..Last, as the exercise counts them; there is no slot 0.
template <typename T, int Last>
class Slots
{
public:
    T &operator()(int s) { assert(s >= 1 && s <= Last); return values[s - 1]; }
    const T &operator()(int s) const { assert(s >= 1 && s <= Last); return values[s - 1]; }

private:
    T values[Last] = {};
};

// Subscripts (1..Rows, 1..Cols); the first one varies fastest in every loop.
template <typename T, int Rows, int Cols>
class Grid
{
public:
    T &operator()(int i, int j) { return values[index(i, j)]; }
    const T &operator()(int i, int j) const { return values[index(i, j)]; }

private:
    static int index(int i, int j)
    {
        assert(i >= 1 && i <= Rows && j >= 1 && j <= Cols);
        return (j - 1) * Rows + (i - 1);
    }
    T values[Rows * Cols] = {};
};

struct ExerciseState
{
    Slots<Single, 100> arr1;
    Number vmin = 0;
    Number vmax = 0;
    Number curX = 0;
    Number curY = 0;
    Number nextX = 0;
    Single nextY = 0;
    Grid<Single, 10, 10> arr2;
    Number pos = 0;
    Number spread = 0;
    Integer shift = 0;
    Number imin = 0;
    Number imax = 0;
    Number correct = 0;
    Integer errors = 0;
    double pointColor = 0;
    Boolean oneDim = False;
    Boolean twoDim = False;
    Boolean markMin = False;
    Boolean markMax = False;
    // Which extremes a press has found in the running series: each counts once.
    Boolean minFound = False;
    Boolean maxFound = False;
};
