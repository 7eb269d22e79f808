#pragma once

#include "platform/surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace platform {

class WindowWidget;
class PictureWidget;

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
    void onResize(std::function<void()> handler);
    QWidget *widget() const;

private:
    explicit Window(WindowWidget *widget);
    std::unique_ptr<WindowWidget> form;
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
    void onClick(std::function<void()> handler);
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
    void onMouseDown(MouseHandler handler);

private:
    PictureBox(PictureWidget *widget, const Design &design);
    PictureWidget *box;
};

void setTabOrder(std::initializer_list<const Control *> controls);

} // namespace platform
