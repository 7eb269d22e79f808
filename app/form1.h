// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one window of the program: its controls, handlers and procedures.

#include "app/state/exercise_state.h"
#include "platform/controls/controls.h"

// Its handlers and procedures share the exercise state that it is.
class Form1 : public ExerciseState
{
public:
    // app/form1.cpp
    Form1();
    void Form_Load();
    void Form_Resize();

    // Controls in the order the window creates them.
    platform::Window Me{"Form1", 2280, 1980, 14820, 8745};
    // Me has to stay declared above the controls: each takes it as its window, and members are
    // built in declaration order. The left and top given here hold until Form_Resize first runs;
    // it moves all the controls but changes only the size of Picture1.
    platform::Button Command7{Me, {"Вопросы", 13200, 4440, 1455, 495, 9.75}};
    platform::Button Command6{Me, {"MAX", 11400, 7200, 1575, 495, 13.5}};
    platform::Button Command5{Me, {"MIN", 13200, 7200, 1455, 495, 13.5}};
    platform::Button Command4{Me, {"Точки", 13200, 5280, 1455, 495, 12}};
    platform::CheckBox Check1{Me, {"Помощь Линии", 11400, 6000, 1575, 615, 12}};
    platform::Button Command3{Me, {"Очистить", 13200, 6120, 1455, 495, 12}};
    platform::Button Command2{Me, {"Массив2", 11400, 8040, 1575, 495, 12}};
    platform::Button Command1{Me, {"Массив1", 13200, 8040, 1455, 495, 12}};
    platform::PictureBox Picture1{Me, {"", 0, 0, 9135, 8655}};
    platform::Image Image2{Me, {"", 9480, 3600, 2415, 2295}, ":/assets/refusal.svg"};
    platform::Image Image1{Me, {"", 9480, 3600, 2415, 2295}, ":/assets/approval.svg"};
    platform::ClickableLabel Label3{Me, {"Проверка", 11280, 6720, 3375, 975, 13.5}};
    platform::Label Label2{Me, {"Label2", 9480, 120, 5175, 2175, 12, true}};
    platform::Label Label1{Me, {"Label1", 9480, 2640, 5175, 735, 12, true}};

    // Its random draws; a test fixes them.
    platform::Random random;

    static constexpr const char *oneDimTask = "Локализация одномерного массива.  Укажите min и max мышкой";
    static constexpr const char *twoDimTask = "Локализация двумерного массива.  Укажите min и max мышкой";
    static constexpr const char *noExercise = "Создайте какой-нибудь массив";
    // The same, as speech reads it: Russian words for the Latin ones, no
    // punctuation that is read out, and the keys as much as the mouse.
    static constexpr const char *oneDimTaskSaid = "Одномерный массив из 10 чисел. Найдите на графике минимум и максимум";
    static constexpr const char *twoDimTaskSaid = "Двумерный массив 10 на 10. Найдите на графике минимум и максимум";
    static constexpr const char *noExerciseSaid = "Создайте какой нибудь массив";

    // exercise/creation.cpp
    void Command1_Click();
    void Command2_Click();
    void мин();
    void макс();
private:
    void beginExercise();
    void showExercise(const char *task, const char *said);
    void searchMin();
    void searchMax();
    void findMin(int last);
    void findMax(int last);

public:
    // exercise/judging.cpp
    void Picture1_MouseDown(Integer Button, Integer Shift, Single X, Single Y);
private:
    void judge(Single X, Single Y, int last, double (*slotX)(double));
    bool onPointOf(Number value, Single X, Single Y, int last, double (*slotX)(double)) const;

public:
    // exercise/reveal.cpp
    void Label3_Click();
    void Command5_Click();
    void Command6_Click();
private:
    void printResult(const char *text, const char *said, Number value);

public:
    // app/chart_commands.cpp
    void Check1_Click();
    void Command4_Click();
    void Command3_Click();

    // chart/axes.cpp
    void Оси();

    // chart/plot.cpp
    void Graf();
private:
    void plotSlots(int last, double (*slotX)(double));
    void flatten();

public:
    // chart/marker.cpp
    void sort1();
    void sort2();
private:
    void markExtreme(Number x);

public:
    // chart/points.cpp
    std::vector<platform::ChartPoint> chartPoints() const;

    // Defined here
    void show() { Me.show(); }
private:
    float Rnd() { return random.Rnd(); }
    void Randomize() { random.Randomize(); }
};
