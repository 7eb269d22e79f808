#pragma once

#include "platform/canvas.h"
#include "platform/controls.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The chart box's widget. Besides the mouse, a pupil can work it from the
// keyboard: a cursor steps through the exercise's points and the keys press
// where it stands. Assistive technology sees the points as its children.
class PictureWidget : public Canvas
{
    Q_OBJECT

public:
    explicit PictureWidget(QWidget *parent);

    // Gives the points to step through, in their order; none without an exercise.
    std::function<std::vector<ChartPoint>()> exercisePoints;
    std::vector<ChartPoint> points() const { return exercisePoints ? exercisePoints() : std::vector<ChartPoint>(); }
    // The logical pixel of a chart point.
    std::function<QPointF(double x, double y)> pixelOf;

    // Where the cursor stands: its point, or the origin while there is none.
    int cursor() const;
    // Whether the keyboard's focus is to be seen, as a browser's focus-visible.
    bool focusShown() const { return hasFocus() && keyboardUse; }
    // The screen rectangle of a point, for assistive technology.
    QRect screenRect(const ChartPoint &point) const;

signals:
    // Button 1 left, 2 right, 4 middle, 8 any other; the position in logical pixels.
    void pressed(std::int16_t button, std::int16_t shift, QPointF at);
    // A press from the keyboard, at a place given in chart units.
    void pressedAt(std::int16_t button, double x, double y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void moveTo(int index);
    void press(std::int16_t button);
    // What shows the focus: a ring round the cursor's point, or a frame of
    // the box while there are no points.
    QRect focusMark() const;
    void tellFocus();

    // The cursor's index among the points. It goes back to the first point
    // whenever the points change, as they do with a new exercise.
    mutable int at = 0;
    mutable std::vector<double> seen; // the values of the points it was on
    bool keyboardUse = false;
};

} // namespace platform
