// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window and its controls as the handlers use them, measured in twips.

#include "platform/chart_box/chart_point.h"
#include "platform/chart_box/press.h"
#include "platform/drawing/surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace platform {

class WindowWidget;
class PictureWidget;
class Announcer;

// A control as designed: caption, place and size in twips, caption font size.
struct Design
{
    const char *caption;
    int left, top, width, height;
    double fontSize = 0;
    bool whiteBackground = false;
};

// The window itself: its own drawing surface, measured in twips.
class Window : public Surface
{
public:
    Window(const char *title, int left, int top, int width, int height);
    ~Window();
    int scaleWidth() const;
    int scaleHeight() const;
    void show();
    // The smallest client area the window can be given, in twips.
    void setMinimumSize(int width, int height);
    void onResize(std::function<void()> handler);
    // Has assistive technology say the text at once, wherever the focus is.
    void announce(const std::string &text);
    // What assistive technology calls the window, where the title does not say it.
    void describe(const char *name);
    QWidget *widget() const;

private:
    explicit Window(WindowWidget *widget);
    std::unique_ptr<WindowWidget> form;
    std::unique_ptr<Announcer> announcer;
};

// Geometry in twips, 15 to a logical pixel; the twips set are the twips read back.
class Control
{
public:
    int left() const { return x; }
    int top() const { return y; }
    int width() const { return w; }
    int height() const { return h; }
    void move(int left, int top);
    void resize(int width, int height);
    bool isVisible() const;
    void setVisible(bool visible);
    std::string caption() const;
    void setCaption(const std::string &caption);
    // For assistive technology, where the caption does not say it.
    void describe(const char *name, const char *description = "");
    QWidget *widget() const { return control; }

protected:
    Control(QWidget *widget, const Design &design);

private:
    void place();
    QWidget *control;
    int x, y, w, h;
};

class Button : public Control
{
public:
    Button(Window &window, const Design &design);
    void onClick(std::function<void()> handler);
};

class CheckBox : public Control
{
public:
    CheckBox(Window &window, const Design &design);
    int value() const;
    // Raises no Click: that comes only from the pupil.
    void setValue(int value);
    void onClick(std::function<void()> handler);
};

class Label : public Control
{
public:
    Label(Window &window, const Design &design);
    // A caption is also said to assistive technology: each one written, or
    // only one that differs from the caption shown. Assistive technology
    // gets it as `said` where that is given: in words that speech reads as
    // they are meant, where the screen's text has punctuation or Latin.
    void setCaption(const std::string &caption, const std::string &said = {});
    void sayOnlyChanges() { onlyChanges = true; }
    // Says it even if it is the caption shown: news of its own, as a new exercise is.
    void sayAgain(const std::string &caption, const std::string &said = {});

private:
    Window &form;
    bool onlyChanges = false;
};

// A label that takes clicks. It can also be reached with Tab and pressed
// with Space or Enter, and is a button to assistive technology.
class ClickableLabel : public Control
{
public:
    ClickableLabel(Window &window, const Design &design);
    void onClick(std::function<void()> handler);
    // A press that came not from the mouse hands the focus on to this
    // control, so that the pupil hears what the press brought up.
    void leadsTo(const Control &next);

private:
    const Control *next = nullptr;
};

// Shows a picture stretched to the box, proportions not kept.
class Image : public Control
{
public:
    Image(Window &window, const Design &design, const char *picture);
};

class PictureBox : public Control, public Surface
{
public:
    // Button 1 left, 2 right, 4 middle; X and Y in the box's user scale.
    using MouseHandler = std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;
    PictureBox(Window &window, const Design &design);
    // The chart box outlives it, as a child of the window: nothing of it may call back here.
    ~PictureBox();
    // Presses from the keyboard come here too, at the chart place of a point.
    void onMouseDown(MouseHandler handler);
    // The points just plotted, which the keyboard cursor steps through.
    void setPoints(std::vector<ChartPoint> points);
    // What the judging made of the press it handles: the chart decides from
    // where the press came what the pupil hears of it.
    void judged(Verdict verdict);
    // Clears the plotted points too.
    void Cls();
    // For assistive technology: its name, and what it is told of the chart
    // with points plotted and with none.
    void describe(const char *name, const char *withPoints, const char *withoutPoints);

private:
    PictureBox(PictureWidget *widget, const Design &design);
    PictureWidget *box;
};

// The first control has the focus when the window opens.
void setTabOrder(std::initializer_list<const Control *> controls);

} // namespace platform
