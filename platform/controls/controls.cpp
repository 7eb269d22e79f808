// SPDX-License-Identifier: GPL-3.0-or-later
// The control wrappers: each control's place in twips, caption, visibility and events.

#include "platform/controls/controls.h"
#include "platform/access/announcer.h"
#include "platform/chart_box/picture_widget.h"
#include "platform/controls/widgets.h"
#include "platform/key_repeat.h"

#include <QAccessible>
#include <QLabel>

#include <cmath>

namespace platform {

namespace {
// Rounds to the nearest pixel, halves away from zero: 100 twips are 6.67 pixels and give 7, while
// 7 twips give 0.
int pixels(int twips)
{
    return int(std::lround(twips / twipsPerPixel));
}
} // namespace

// The size is that of the client area, without the window's frame. The delegated constructor takes
// ownership of the new widget before this body uses it through form.
Window::Window(const char *title, int left, int top, int width, int height) : Window(new WindowWidget)
{
    form->setWindowTitle(QString::fromUtf8(title));
    form->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

Window::Window(WindowWidget *widget) : Surface(widget), form(widget), announcer(std::make_unique<Announcer>(widget))
{
    watchKeyRepeats();
}
Window::~Window() = default;
int Window::scaleWidth() const { return int(form->width() * twipsPerPixel); }
int Window::scaleHeight() const { return int(form->height() * twipsPerPixel); }
void Window::show() { form->show(); }
void Window::setMinimumSize(int width, int height)
{
    // Rounded up: a pixel short would put the edge a few twips inside.
    form->setMinimumSize(int(std::ceil(width / twipsPerPixel)), int(std::ceil(height / twipsPerPixel)));
}
void Window::onResize(std::function<void()> handler)
{
    QObject::connect(form.get(), &WindowWidget::resized, form.get(), std::move(handler));
}
QWidget *Window::widget() const { return form.get(); }
void Window::describe(const char *name) { form->setAccessibleName(QString::fromUtf8(name)); }

void Window::announce(const std::string &text)
{
    announcer->say(text);
}

// The widget belongs to its Qt parent, not to this object. The setCaption() called here is
// Control's own, so a label's designed caption is not announced.
Control::Control(QWidget *widget, const Design &design)
    : control(widget), x(design.left), y(design.top), w(design.width), h(design.height)
{
    // A size of 0 leaves the widget the font it inherits.
    if (design.fontSize > 0)
        control->setFont(captionFont(design.fontSize));
    setCaption(design.caption);
    place();
}

void Control::place()
{
    // The fields stay in twips and are rounded only here, so repeated moves gather no rounding
    // error. Place and size round separately: left 8 and width 8 give 1 pixel each.
    control->setGeometry(pixels(x), pixels(y), pixels(w), pixels(h));
}

void Control::move(int left, int top)
{
    x = left;
    y = top;
    place();
}

void Control::resize(int width, int height)
{
    w = width;
    h = height;
    place();
}

bool Control::isVisible() const
{
    // Asked relative to the window, so a control that is not hidden counts as visible even before
    // the window is shown.
    return control->isVisibleTo(control->window());
}

void Control::setVisible(bool visible)
{
    control->setVisible(visible);
}

// Buttons, the check box and labels all keep their caption as their text.
std::string Control::caption() const
{
    return control->property("text").toString().toStdString();
}

void Control::setCaption(const std::string &caption)
{
    // The property is set by name, so one function serves several widget classes. A widget that
    // declares no such property gets a dynamic one, from which caption() reads the text back.
    control->setProperty("text", QString::fromStdString(caption));
}

void Control::describe(const char *name, const char *description)
{
    control->setAccessibleName(QString::fromUtf8(name));
    control->setAccessibleDescription(QString::fromUtf8(description));
}

Button::Button(Window &window, const Design &design) : Control(new PushButton(window.widget()), design) {}

void Button::onClick(std::function<void()> handler)
{
    // The cast relies on the constructor having made a PushButton. The signal's checked argument
    // is dropped, as the handler takes none.
    QObject::connect(static_cast<QPushButton *>(widget()), &QPushButton::clicked, widget(), std::move(handler));
}

CheckBox::CheckBox(Window &window, const Design &design) : Control(new WrappingCheckBox(window.widget()), design) {}

int CheckBox::value() const
{
    return static_cast<QCheckBox *>(widget())->isChecked() ? 1 : 0;
}

void CheckBox::setValue(int value)
{
    // Only 1 checks the box; 0, 2 or a negative value clears it. setChecked() emits toggled but
    // not clicked, so handlers from onClick() do not run.
    static_cast<QCheckBox *>(widget())->setChecked(value == 1);
}

void CheckBox::onClick(std::function<void()> handler)
{
    QObject::connect(static_cast<QCheckBox *>(widget()), &QCheckBox::clicked, widget(), std::move(handler));
}

// The window is kept by reference for announcements, so it must outlive the label.
Label::Label(Window &window, const Design &design) : Control(new QLabel(window.widget()), design), form(window)
{
    auto *label = static_cast<QLabel *>(widget());
    // Plain text keeps a caption that contains markup, such as <b>, from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Both colours are set together, so that the text stays readable on white under a dark theme.
    if (design.whiteBackground) {
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    // Labels lie beneath buttons, the check box and the chart box.
    label->lower();
}

void Label::setCaption(const std::string &caption, const std::string &said)
{
    const bool same = caption == Control::caption();
    Control::setCaption(caption);
    widget()->setAccessibleName(QString::fromStdString(said));
    if (!(same && onlyChanges))
        form.announce(said.empty() ? caption : said);
}

void Label::sayAgain(const std::string &caption, const std::string &said)
{
    const bool only = onlyChanges;
    onlyChanges = false;
    setCaption(caption, said);
    onlyChanges = only;
}

ClickableLabel::ClickableLabel(Window &window, const Design &design)
    : Control(new LabelButton(window.widget()), design)
{
    // It lies beneath buttons, as the other labels do.
    widget()->lower();
}

void ClickableLabel::onClick(std::function<void()> handler)
{
    auto *label = static_cast<LabelButton *>(widget());
    // The lambda reads next at each click, so leadsTo() may be called before or after onClick().
    // It uses this object, which must therefore exist as long as its widget can be clicked.
    QObject::connect(label, &QAbstractButton::clicked, label, [this, label, handler = std::move(handler)] {
        handler();
        // Checked after the handler, which may just have shown the next control.
        // clickedByPointer() holds only during the mouse release, so this must run within the
        // click itself.
        if (next && !label->clickedByPointer() && next->isVisible())
            next->widget()->setFocus(Qt::OtherFocusReason);
    });
}

void ClickableLabel::leadsTo(const Control &control)
{
    // Only the address is kept: the control must outlive this label's clicks.
    next = &control;
}

Image::Image(Window &window, const Design &design, const char *picture)
    : Control(new ImageWidget(picture, window.widget()), design)
{
    widget()->lower();
}

PictureBox::PictureBox(Window &window, const Design &design) : PictureBox(new PictureWidget(window.widget()), design)
{
}

PictureBox::PictureBox(PictureWidget *widget, const Design &design) : Control(widget, design), Surface(widget), box(widget)
{
    box->setFocusPolicy(Qt::StrongFocus);
}

PictureBox::~PictureBox()
{
    QObject::disconnect(box, &PictureWidget::pressed, nullptr, nullptr);
    QObject::disconnect(box, &PictureWidget::pressedAt, nullptr, nullptr);
}

void PictureBox::onMouseDown(MouseHandler handler)
{
    // A pointer press arrives in widget pixels and is converted to the user scale.
    QObject::connect(box, &PictureWidget::pressed, box, [this, handler](std::int16_t button, std::int16_t shift, QPointF at) {
        const Point user = toUser({at.x(), at.y()});
        handler(button, shift, float(user.x), float(user.y));
    });
    // This signal already carries user coordinates, so converting them again would misplace the
    // press. The shift state is passed as 0.
    QObject::connect(box, &PictureWidget::pressedAt, box, [handler](std::int16_t button, double x, double y) {
        handler(button, 0, float(x), float(y));
    });
}

void PictureBox::setPoints(std::vector<ChartPoint> points)
{
    box->setPoints(std::move(points));
}

void PictureBox::judged(Verdict verdict)
{
    box->judged(verdict);
}

void PictureBox::describe(const char *name, const char *withPoints, const char *withoutPoints)
{
    Control::describe(name);
    box->describe(QString::fromUtf8(withPoints), QString::fromUtf8(withoutPoints));
}

void PictureBox::Cls()
{
    Surface::Cls();
    box->setPoints({});
}

void setTabOrder(std::initializer_list<const Control *> controls)
{
    // Links neighbours in pairs: for A, B, C it sets A before B, then B before C. The first
    // control has no predecessor, hence the null start.
    const Control *previous = nullptr;
    for (const Control *control : controls) {
        if (previous)
            QWidget::setTabOrder(previous->widget(), control->widget());
        previous = control;
    }
    // An empty list leaves the focus where it is.
    if (controls.size() > 0)
        (*controls.begin())->widget()->setFocus(Qt::OtherFocusReason);
}

} // namespace platform
