#include "platform/controls.h"
#include "platform/canvas.h"
#include "platform/chart_box.h"
#include "platform/color.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QSvgRenderer>

#include <cmath>

namespace platform {

namespace {
int pixels(int twips)
{
    return int(std::lround(twips / twipsPerPixel));
}

// The design prints black text on the window's own face and on white boxes.
// Under a dark theme the face stays light, so that its text reads, and so do
// the captions that lie on it; buttons follow the theme.
QPalette windowPalette()
{
    QPalette palette;
    if (contrast(palette.color(QPalette::Window).rgb() & 0xFFFFFF, 0x000000) < 4.5)
        palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// The design's face where it is installed, else one that is and has
// Cyrillic: looked up once, not missed again by every caption's font.
const QString &captionFamily()
{
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                                      ? QStringLiteral("MS Sans Serif")
                                      : QStringLiteral("DejaVu Sans");
    return family;
}

QFont captionFont(double points)
{
    QFont font(captionFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

// A check box whose caption wraps onto a second line when it is too long for the box.
class WrappingCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        option.rect = QRect(QPoint(indicator.left(), (height() - indicator.height()) / 2), indicator.size());
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        const QRect textRect = rect().adjusted(option.rect.right() + gap + 1, 0, 0, 0);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        if (hasFocus())
            painter.drawRect(textRect.adjusted(0, 1, -1, -2));
    }
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// A label that reports a click of the left button, as a button does, and a
// press of Space or Enter while it has the keyboard's focus.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override { pressed = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
        pressed = false;
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            emit clicked();
        else
            QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect().intersected(fontMetrics().boundingRect(contentsRect(), int(alignment()), text()).adjusted(-2, -1, 2, 1));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }

private:
    bool pressed = false;
};

// Enter presses a push button that has the keyboard's focus, as Space does.
class PushButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
            click();
        else
            QPushButton::keyPressEvent(event);
    }
};

// The picture is read and drawn at the box's size when it is first shown.
class ImageWidget : public QWidget
{
public:
    ImageWidget(const char *picture, QWidget *parent) : QWidget(parent), picture(QString::fromUtf8(picture)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal ratio = devicePixelRatioF();
        if (shown.size() != size() * ratio) {
            shown = QPixmap(size() * ratio);
            shown.setDevicePixelRatio(ratio);
            shown.fill(Qt::transparent);
            QPainter painter(&shown);
            QSvgRenderer(picture).render(&painter, rect());
        }
        QPainter(this).drawPixmap(0, 0, shown);
    }

private:
    const QString picture;
    QPixmap shown;
};
} // namespace

class WindowWidget : public Canvas
{
    Q_OBJECT

public:
    WindowWidget() : WindowWidget(windowPalette()) {}

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent *) override { emit resized(); }

private:
    explicit WindowWidget(const QPalette &palette) : Canvas(palette.color(QPalette::Window), AsDrawn)
    {
        setPalette(palette);
    }
};

namespace {
// One notification: it shows with its text, the event that the screen
// reader presents wherever the focus is.
class Notification : public QWidget
{
    Q_OBJECT

public:
    explicit Notification(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
    void say(const QString &text)
    {
        hide();
        setAccessibleName(text);
        show();
    }
};

QAccessibleInterface *notificationFactory(const QString &, QObject *object)
{
    if (auto *notification = qobject_cast<Notification *>(object))
        return new QAccessibleWidget(notification, QAccessible::Notification);
    return nullptr;
}
} // namespace

// Speaks for the window. The screen reader asks for a notification's text
// some time after it shows, so texts said one right after another (a
// verdict and the score line of one press) each go to a notification of
// their own.
class Announcer
{
public:
    explicit Announcer(QWidget *window)
    {
        static const bool installed = (QAccessible::installFactory(notificationFactory), true);
        Q_UNUSED(installed);
        for (Notification *&notification : notifications)
            notification = new Notification(window);
    }
    void say(const QString &text)
    {
        notifications[next]->say(text);
        next = (next + 1) % std::size(notifications);
    }

private:
    Notification *notifications[4];
    size_t next = 0;
};

Window::Window(const char *title, int left, int top, int width, int height) : Window(new WindowWidget)
{
    form->setWindowTitle(QString::fromUtf8(title));
    form->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

Window::Window(WindowWidget *widget) : Surface(widget), form(widget), announcer(std::make_unique<Announcer>(widget)) {}
Window::~Window() = default;
int Window::scaleWidth() const { return int(form->width() * twipsPerPixel); }
int Window::scaleHeight() const { return int(form->height() * twipsPerPixel); }
void Window::show() { form->show(); }
void Window::onResize(std::function<void()> handler)
{
    QObject::connect(form.get(), &WindowWidget::resized, form.get(), std::move(handler));
}
QWidget *Window::widget() const { return form.get(); }

void Window::announce(const std::string &text)
{
    // Nobody listens unless assistive technology is running.
    if (!text.empty() && QAccessible::isActive())
        announcer->say(QString::fromStdString(text));
}

Control::Control(QWidget *widget, const Design &design)
    : control(widget), x(design.left), y(design.top), w(design.width), h(design.height)
{
    if (design.fontSize > 0)
        control->setFont(captionFont(design.fontSize));
    setCaption(design.caption);
    place();
}

void Control::place()
{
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
    QObject::connect(static_cast<QPushButton *>(widget()), &QPushButton::clicked, widget(), std::move(handler));
}

CheckBox::CheckBox(Window &window, const Design &design) : Control(new WrappingCheckBox(window.widget()), design) {}

int CheckBox::value() const
{
    return static_cast<QCheckBox *>(widget())->isChecked() ? 1 : 0;
}

void CheckBox::setValue(int value)
{
    static_cast<QCheckBox *>(widget())->setChecked(value == 1);
}

void CheckBox::onClick(std::function<void()> handler)
{
    QObject::connect(static_cast<QCheckBox *>(widget()), &QCheckBox::clicked, widget(), std::move(handler));
}

Label::Label(Window &window, const Design &design) : Control(new ClickLabel(window.widget()), design), form(window)
{
    auto *label = static_cast<ClickLabel *>(widget());
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

void Label::onClick(std::function<void()> handler)
{
    widget()->setFocusPolicy(Qt::TabFocus);
    QObject::connect(static_cast<ClickLabel *>(widget()), &ClickLabel::clicked, widget(), std::move(handler));
}

void Label::setCaption(const std::string &caption)
{
    Control::setCaption(caption);
    form.announce(caption);
}

Image::Image(Window &window, const Design &design, const char *picture)
    : Control(new ImageWidget(picture, window.widget()), design)
{
    widget()->lower();
}

PictureBox::PictureBox(Window &window, const Design &design) : PictureBox(new PictureWidget(window.widget()), design) {}

PictureBox::PictureBox(PictureWidget *widget, const Design &design) : Control(widget, design), Surface(widget), box(widget)
{
    box->setFocusPolicy(Qt::StrongFocus);
    box->pixelOf = [this](double x, double y) {
        const Point pixel = toPixel(x, y);
        return QPointF(pixel.x, pixel.y);
    };
}

void PictureBox::onMouseDown(MouseHandler handler)
{
    QObject::connect(box, &PictureWidget::pressed, box, [this, handler](std::int16_t button, std::int16_t shift, QPointF at) {
        const Point user = toUser({at.x(), at.y()});
        handler(button, shift, float(user.x), float(user.y));
    });
    QObject::connect(box, &PictureWidget::pressedAt, box, [handler](std::int16_t button, double x, double y) {
        handler(button, 0, float(x), float(y));
    });
}

void PictureBox::listPoints(std::function<std::vector<ChartPoint>()> points)
{
    box->exercisePoints = std::move(points);
}

void setTabOrder(std::initializer_list<const Control *> controls)
{
    const Control *previous = nullptr;
    for (const Control *control : controls) {
        if (previous)
            QWidget::setTabOrder(previous->widget(), control->widget());
        previous = control;
    }
    if (controls.size() > 0)
        (*controls.begin())->widget()->setFocus(Qt::OtherFocusReason);
}

} // namespace platform

#include "controls.moc"
