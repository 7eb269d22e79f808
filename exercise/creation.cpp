// SPDX-License-Identifier: GPL-3.0-or-later

// Creating an exercise and finding its expected answers.

#include "app/form1.h"

#include <cmath>

using namespace platform;

void Form1::Command1_Click()
{
    correct = 0;
    errors = 0;
    beginExercise();
    spread = std::floor(190 * Rnd()) + 10;
    shift = Integer(std::floor(90 * Rnd()) + 10);
    for (int i = 1; i <= 10; ++i) {
        do
            arr1(i) = std::floor(Single(spread) * Rnd()) - shift;
        while (arr1(i) > 100 || arr1(i) < -100);
        Me.Print({arr1(i)}, StayOnLine);
    }
    Me.Print();
    twoDim = False;
    oneDim = True;
    showExercise(oneDimTask, oneDimTaskSaid);
}

// Continues the running series of answers: only Массив1 resets the counts.
void Form1::Command2_Click()
{
    beginExercise();
    spread = std::floor(180 * Rnd()) + 10;
    shift = Integer(std::floor(80 * Rnd()) + 10);
    for (int j = 1; j <= 10; ++j) {
        for (int i = 1; i <= 10; ++i) {
            do
                arr2(i, j) = std::floor(Single(spread) * Rnd()) - shift;
            while (arr2(i, j) > 100 || arr2(i, j) < -100);
            Me.Print({arr2(i, j)}, StayOnLine);
        }
        Me.Print();
    }
    oneDim = False;
    twoDim = True;
    showExercise(twoDimTask, twoDimTaskSaid);
}

// Each exercise has its extremes to find afresh, a two-dimensional one too.
void Form1::beginExercise()
{
    minFound = False;
    maxFound = False;
    Label3.setVisible(false);
    Command5.setVisible(false);
    Command6.setVisible(false);
    Label2.setCaption("");
    Me.Cls();
    Randomize();
}

// Plots the new exercise and finds its expected answers.
void Form1::showExercise(const char *task, const char *said)
{
    Оси();
    Graf();
    Label1.sayAgain(task, said);
    мин();
    макс();
}

void Form1::мин()
{
    searchMin();
    if (oneDim == True)
        Graf();
}

void Form1::макс()
{
    searchMax();
    if (oneDim == True)
        Graf();
}

void Form1::searchMin()
{
    if (oneDim == True)
        findMin(10);
    if (twoDim == True) {
        flatten();
        findMin(100);
    }
}

void Form1::searchMax()
{
    if (oneDim == True)
        findMax(10);
    if (twoDim == True) {
        flatten();
        findMax(100);
    }
}

// Equal values take over, so the last occurrence of the extreme wins.
void Form1::findMin(int last)
{
    markMin = True;
    markMax = False;
    vmin = arr1(1);
    for (int i = 1; i <= last; ++i)
        if (arr1(i) <= vmin) {
            vmin = arr1(i);
            pos = i;
            imin = i;
        }
}

void Form1::findMax(int last)
{
    markMax = True;
    markMin = False;
    vmax = arr1(1);
    for (int i = 1; i <= last; ++i)
        if (arr1(i) >= vmax) {
            vmax = arr1(i);
            pos = i;
            imax = i;
        }
}
