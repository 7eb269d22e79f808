/*
 * Puts a keyboard cursor on a chart and makes its points readable to assistive technology. Key
 * presses move the cursor or emit a press in chart units, while mouse presses are passed on in
 * pixels. The points are fetched anew whenever they are needed, and cursor() compares them with
 * those it last saw, so the index is read through it rather than directly. Painting adds the focus
 * mark over the finished canvas, and the same cursor tells the accessible objects which point has
 * the focus.
 */
#include "platform/chart_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// One plotted point, as assistive technology sees it.
class PointAccessible : public QAccessibleInterface
{
public:
    PointAccessible(PictureWidget *box, int index) : box(box), index(index) {}
    // The pointer goes null with the widget, and an index past the end means that fewer points are
    // plotted now. The object holds no copy of its point, so it speaks for whatever point stands
    // at its index when asked.
    bool isValid() const override { return box && index < int(box->points().size()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return box ? box->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(box.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return QString::fromStdString(box->points()[size_t(index)].name);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? box->screenRect(box->points()[size_t(index)]) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        state.focused = state.selected = box && box->hasFocus() && box->cursor() == index;
        return state;
    }
    int pointIndex() const { return index; }

private:
    QPointer<PictureWidget> box;
    const int index;
};

// The chart box with its points as children, which it keeps for as long as
// it lives, so that assistive technology always finds the same objects.
class ChartAccessible : public QAccessibleWidget
{
public:
    explicit ChartAccessible(PictureWidget *box) : QAccessibleWidget(box, QAccessible::Chart) {}
    // Registering a child hands it to Qt's accessibility cache, so each is deleted through its id
    // and not directly.
    ~ChartAccessible() override
    {
        for (QAccessible::Id id : std::as_const(children))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(box()->points().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Children are made when first asked for and found again by index. If the points become
        // fewer, the surplus ones stay registered but report themselves invalid.
        auto found = children.constFind(index);
        if (found == children.cend())
            found = children.insert(index, QAccessible::registerAccessibleInterface(new PointAccessible(box(), index)));
        return QAccessible::accessibleInterface(*found);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *point = dynamic_cast<const PointAccessible *>(child);
        return point && point->isValid() ? point->pointIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Where the squares of neighbouring points overlap, the earlier point wins.
        for (int k = 0; k < childCount(); ++k)
            if (child(k)->rect().contains(x, y))
                return child(k);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // With no points cursor() is 0, which child() refuses, so the result is then null.
        return box()->hasFocus() ? child(box()->cursor()) : nullptr;
    }

private:
    PictureWidget *box() const { return static_cast<PictureWidget *>(widget()); }
    mutable QHash<int, QAccessible::Id> children;
};

// Returning null for any other object lets Qt go on to the factories installed before this one.
QAccessibleInterface *chartFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<PictureWidget *>(object))
        return new ChartAccessible(box);
    return nullptr;
}

// The ring is a black band and a white one side by side: whatever colour
// lies beneath, one of them stands out from it at more than 4.5:1.
void drawRing(QPainter &painter, QPointF centre)
{
    // A pen 2 wide covers radii 5 to 7 at radius 6 and 7 to 9 at radius 8, so the bands touch
    // without overlapping.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(centre, 6, 6);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, 8, 8);
}
} // namespace

PictureWidget::PictureWidget(QWidget *parent) : Canvas(Qt::white, WholeWidget, parent)
{
    // The static is initialised once, so the factory is installed with the first chart box and not
    // again for later ones.
    static const bool installed = (QAccessible::installFactory(chartFactory), true);
    Q_UNUSED(installed);
}

int PictureWidget::cursor() const
{
    const std::vector<ChartPoint> all = points();
    std::vector<double> values(all.size());
    std::transform(all.cbegin(), all.cend(), values.begin(), [](const ChartPoint &point) { return point.y; });
    // Only the y values are compared. A difference sends the cursor to the first point, and this
    // happens inside whichever call asks next, even a const one.
    if (values != seen) {
        at = 0;
        seen = std::move(values);
    }
    // With no points the upper bound is raised from -1 to 0, so callers get 0 and must check for
    // emptiness before indexing.
    return std::clamp(at, 0, std::max(int(all.size()) - 1, 0));
}

QRect PictureWidget::screenRect(const ChartPoint &point) const
{
    const QPointF pixel = pixelOf(point.x, point.y);
    // A square of 9 pixels with the point in the middle: a pixel at (50.7, 20.2) gives 46 to 54
    // across and 16 to 24 down.
    const QRect around(int(pixel.x()) - 4, int(pixel.y()) - 4, 9, 9);
    return QRect(mapToGlobal(around.topLeft()), around.size());
}

QRect PictureWidget::focusMark() const
{
    const std::vector<ChartPoint> all = points();
    if (all.empty())
        return rect();
    const ChartPoint &point = all[size_t(cursor())];
    const QPoint centre = pixelOf(point.x, point.y).toPoint();
    // The ring reaches 9 pixels from its centre; 10 on each side leaves room for the centre being
    // rounded here but floored in painting.
    return QRect(centre - QPoint(10, 10), QSize(21, 21));
}

void PictureWidget::mousePressEvent(QMouseEvent *event)
{
    if (keyboardUse) {
        keyboardUse = false;
        update(focusMark());
    }
    const std::int16_t button = event->button() == Qt::LeftButton    ? 1
                                : event->button() == Qt::RightButton ? 2
                                : event->button() == Qt::MiddleButton ? 4
                                                                      : 8;
    const Qt::KeyboardModifiers keys = event->modifiers();
    // The bits add up, so Shift with Alt gives 5.
    const std::int16_t shift = std::int16_t((keys & Qt::ShiftModifier ? 1 : 0) | (keys & Qt::ControlModifier ? 2 : 0)
                                            | (keys & Qt::AltModifier ? 4 : 0));
    emit pressed(button, shift, event->position());
}

void PictureWidget::keyPressEvent(QKeyEvent *event)
{
    // Read before the switch, so each move counts from where the cursor stood when the key came.
    const int here = cursor();
    const int count = int(points().size());
    if (!keyboardUse) {
        keyboardUse = true;
        update(focusMark());
    }
    switch (event->key()) {
    case Qt::Key_Left: moveTo(here - 1); break;
    case Qt::Key_Right: moveTo(here + 1); break;
    case Qt::Key_Home: moveTo(0); break;
    case Qt::Key_End: moveTo(count - 1); break;
    // A grid is printed ten to a line.
    case Qt::Key_Up: if (count > 10) moveTo(here - 10); break;
    // A step off the grid is refused by moveTo() and not clamped: from index 3 of 25, up asks for
    // -7 and the cursor stays.
    case Qt::Key_Down: if (count > 10) moveTo(here + 10); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: press(1); break;
    case Qt::Key_Menu: press(2); break;
    case Qt::Key_F10:
        if (event->modifiers() == Qt::ShiftModifier) {
            press(2);
            break;
        }
        [[fallthrough]];
    default: Canvas::keyPressEvent(event);
    }
}

void PictureWidget::moveTo(int index)
{
    if (index < 0 || index >= int(points().size()) || index == cursor())
        return;
    // focusMark() follows the cursor, so it is called on both sides of the change: first to erase
    // the old ring, then to draw the new one.
    update(focusMark());
    at = index;
    update(focusMark());
    tellFocus();
}

void PictureWidget::press(std::int16_t button)
{
    const std::vector<ChartPoint> all = points();
    // Without points the press still goes out, at the origin.
    const ChartPoint point = all.empty() ? ChartPoint{0, 0, {}} : all[size_t(cursor())];
    emit pressedAt(button, point.x, point.y);
}

void PictureWidget::focusInEvent(QFocusEvent *event)
{
    Canvas::focusInEvent(event);
    // Focus gained in other ways, such as by a click, shows no mark until a key is pressed.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        keyboardUse = true;
    update(focusMark());
    // After the chart box's own focus event: the point under the cursor is what has the focus.
    QMetaObject::invokeMethod(this, &PictureWidget::tellFocus, Qt::QueuedConnection);
}

void PictureWidget::focusOutEvent(QFocusEvent *event)
{
    Canvas::focusOutEvent(event);
    update(focusMark());
    keyboardUse = false;
}

void PictureWidget::tellFocus()
{
    // The call from focusInEvent() is queued, so the focus may have left again before it runs.
    if (!hasFocus() || points().empty())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(cursor());
    QAccessible::updateAccessibility(&event);
}

void PictureWidget::paintEvent(QPaintEvent *event)
{
    // The canvas paints first, as its drawing would otherwise cover the mark.
    Canvas::paintEvent(event);
    if (!focusShown() || !event->rect().intersects(focusMark()))
        return;
    QPainter painter(this);
    const std::vector<ChartPoint> all = points();
    if (all.empty()) {
        // A black band along the edges and a white one inside it.
        for (const auto &[inset, colour] : {std::pair{0, Qt::black}, std::pair{2, Qt::white}}) {
            const QRect band = rect().adjusted(inset, inset, -inset, -inset);
            painter.fillRect(QRect(band.topLeft(), QSize(band.width(), 2)), colour);
            // QRect's bottom() is the last row inside: in a box 100 high it is 99, so the black
            // band takes rows 98 and 99 and the white one 96 and 97.
            painter.fillRect(QRect(band.left(), band.bottom() - 1, band.width(), 2), colour);
            painter.fillRect(QRect(band.topLeft(), QSize(2, band.height())), colour);
            painter.fillRect(QRect(band.right() - 1, band.top(), 2, band.height()), colour);
        }
        return;
    }
    const ChartPoint &point = all[size_t(cursor())];
    const QPointF pixel = pixelOf(point.x, point.y);
    // The centre is set on the middle of its pixel, so the ring looks alike at every point.
    drawRing(painter, QPointF(std::floor(pixel.x()) + 0.5, std::floor(pixel.y()) + 0.5));
}

} // namespace platform
