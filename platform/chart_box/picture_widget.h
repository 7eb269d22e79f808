// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chart box's widget: a kept drawing that a pupil can also work from the keyboard.

#include "platform/access/announcer.h"
#include "platform/drawing/canvas.h"
#include "platform/chart_box/chart_point.h"
#include "platform/chart_box/press.h"
#include "platform/sound/sound_output.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Besides the mouse, a cursor steps through the plotted points and the keys
// press where it stands. Assistive technology sees the points as its children.
class PictureWidget : public Canvas
{
    Q_OBJECT

public:
    explicit PictureWidget(QWidget *parent);

    // The points plotted now, in the order the keys step through them; none
    // once the chart is cleared, nor while the box has no area to show them.
    // The cursor stays on its point while the same points come back, a
    // clear between or not, and starts at the first one when others come.
    void setPoints(std::vector<ChartPoint> plotted);
    const std::vector<ChartPoint> &points() const { return plotted; }
    // The points as assistive technology knows them: those plotted when the
    // handler that plotted them had finished (or when it asks, if sooner), so
    // that points cleared and plotted again within one handler stay the same
    // objects. Each other set of points is a new generation.
    const std::vector<ChartPoint> &shownPoints();
    unsigned shownGeneration();
    // Those points as assistive technology was last told of them, without
    // telling it of newer ones: for what it asks of any event, such as a role.
    const std::vector<ChartPoint> &toldPoints() const { return shown; }
    // What assistive technology is told of the chart while it has points,
    // and while it has none: then, how to get some.
    void describe(const QString &withPoints, const QString &withoutPoints);

    // What F1 says: the chart's keys, briefly.
    static constexpr const char *keysHelp =
        "Стрелки влево и вправо, Home и End, переход по точкам. Вверх и вниз, по строкам. "
        "Пробел или Enter нажимает точку. Клавиша меню или Shift F10, правая кнопка мыши. "
        "P играет строку точек, Shift P столбец. R запоминает точку, C сравнивает с ней. M выключает звук.";

    // The index among the points of the one the cursor is on; 0 with none.
    int cursor() const { return plotted.empty() ? 0 : at; }
    // Whether the keyboard's focus is to be seen, as a browser's focus-visible.
    bool focusShown() const { return hasFocus() && keyboardUse; }
    // The screen rectangle of a point for assistive technology, in the screen's pixels.
    QRect screenRect(const ChartPoint &point) const;
    // Presses the point with this index as the button would: 1 left, 2 right.
    void pressPoint(int index, std::int16_t button, PressFrom from);
    // Presses at a logical pixel as the mouse does, with the keys held then.
    void pointerPress(std::int16_t button, Qt::KeyboardModifiers keys, QPointF at, PressFrom from);
    // What the judging made of the press being handled, in order.
    void judged(Verdict verdict);

signals:
    // Button 1 left, 2 right, 4 middle, 8 any other; the position in logical pixels.
    void pressed(std::int16_t button, std::int16_t shift, QPointF at);
    // A press from the keyboard or assistive technology, at a place given in chart units.
    void pressedAt(std::int16_t button, double x, double y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Gives false where the cursor cannot go: it stays.
    bool moveTo(int index);
    // What shows the focus: a ring round the cursor's point, or a frame of
    // the box while there are no points.
    QRect focusMark() const;
    void showFocusMark(bool shown);
    void tellFocus();
    // A key that moves the cursor sounds the point it reaches, or a tick where it cannot go.
    void step(int index);
    // Space and Enter: where nothing is plotted there is nothing to press.
    void pressCursor();
    // Tells assistive technology which points went and which came.
    void tellPoints();
    // The letter keys that sound: false for any other key.
    bool soundKey(char letter, Qt::KeyboardModifiers modifiers);
    // P plays the cursor's printed line, Shift+P its column.
    void playSeries(bool column);
    // R remembers the cursor's point; C plays it and then the cursor's.
    void remember();
    void compare();
    static bool pointKey(const QKeyEvent &event);
    int pointAt(QPointF pixel) const;
    // Half the side of a point's box in screenRect(), in logical pixels.
    static constexpr double dotReach = 4.5;
    // The point in the same place of the printed line `lines` below or above; -1 where there is none.
    int inLine(int lines) const;
    sound::Place place(int index) const { return {plotted[size_t(index)].x, plotted[size_t(index)].y}; }

    std::vector<ChartPoint> plotted;
    QString withPoints, withoutPoints;
    // The last points plotted, kept through a clear, that the cursor stands among.
    std::vector<ChartPoint> cursorAmong;
    int at = 0;
    std::vector<ChartPoint> shown;
    unsigned generation = 0;
    bool toTell = false;
    bool keyboardUse = false;
    ChartSound sound;
    Announcer announcer;
    // The point R remembered, until other points come.
    std::optional<int> remembered;
    // Handles a press from somewhere, then answers its verdicts.
    template <typename Handle>
    void press(PressFrom from, Handle handle);
    void answer(PressFrom from, const std::vector<Verdict> &judged);
    // What was judged of the press being handled, while one is.
    std::optional<std::vector<Verdict>> verdicts;
};

} // namespace platform
