// SPDX-License-Identifier: GPL-3.0-or-later

// The chart commands: "Помощь Линии", "Точки" and "Очистить".

#include "app/form1.h"

void Form1::Check1_Click()
{
    Оси();
    if (oneDim == True) {
        Graf();
        Label1.setCaption(oneDimTask, oneDimTaskSaid);
    }
    if (twoDim == True) {
        Graf();
        Label1.setCaption(twoDimTask, twoDimTaskSaid);
    }
}

void Form1::Command4_Click()
{
    if (twoDim == True) {
        Оси();
        Graf();
    }
    if (oneDim == True) {
        Оси();
        Graf();
    }
    if (oneDim == False && twoDim == False)
        Label1.setCaption(noExercise, noExerciseSaid);
}

// Ends the series of answers but keeps the exercise and its expected answers.
void Form1::Command3_Click()
{
    Me.Cls();
    Label1.setCaption(noExercise, noExerciseSaid);
    Picture1.Cls();
    Оси();
    Label3.setVisible(false);
    Command5.setVisible(false);
    Command6.setVisible(false);
    correct = 0;
    errors = 0;
    minFound = False;
    maxFound = False;
    Label2.setCaption("");
    Image1.setVisible(false);
    Image2.setVisible(false);
}
