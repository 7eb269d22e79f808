// SPDX-License-Identifier: GPL-3.0-or-later
// The chart box's keyboard cursor, its focus ring and its presses.

#include "platform/chart_box/picture_widget.h"
#include "platform/chart_box/chart_accessible.h"
#include "platform/access/screen_pixels.h"
#include "platform/chart_box/chart_touch.h"

#include "platform/chart_box/letter_key.h"
#include "platform/key_repeat.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The ring is a black band and a white one side by side: whatever colour
// lies beneath, one of them stands out from it at more than 4.5:1.
void drawRing(QPainter &painter, QPointF centre)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(centre, 6, 6);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, 8, 8);
}

// A black band along the edges and a white one inside it.
void drawFrame(QPainter &painter, const QRect &box)
{
    for (const auto &[inset, colour] : {std::pair{0, Qt::black}, std::pair{2, Qt::white}}) {
        const QRect band = box.adjusted(inset, inset, -inset, -inset);
        painter.fillRect(QRect(band.topLeft(), QSize(band.width(), 2)), colour);
        painter.fillRect(QRect(band.left(), band.bottom() - 1, band.width(), 2), colour);
        painter.fillRect(QRect(band.topLeft(), QSize(2, band.height())), colour);
        painter.fillRect(QRect(band.right() - 1, band.top(), 2, band.height()), colour);
    }
}

bool samePlaces(const std::vector<ChartPoint> &a, const std::vector<ChartPoint> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const ChartPoint &p, const ChartPoint &q) { return p.x == q.x && p.y == q.y; });
}

bool samePoints(const std::vector<ChartPoint> &a, const std::vector<ChartPoint> &b)
{
    return samePlaces(a, b)
           && std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                         [](const ChartPoint &p, const ChartPoint &q) { return p.line == q.line && p.column == q.column; });
}
} // namespace

PictureWidget::PictureWidget(QWidget *parent) : Canvas(Qt::white, WholeWidget, parent), announcer(window())
{
    // A chart box never goes without its points' accessible objects: the
    // focus it tells of is one of them.
    installChartAccessible();
    new ChartTouch(this);
}

void PictureWidget::setPoints(std::vector<ChartPoint> points)
{
    // What cannot be seen cannot be stepped through or pressed.
    if (width() <= 0 || height() <= 0)
        points.clear();
    if (focusShown())
        update(focusMark());
    if (!points.empty() && !samePlaces(points, cursorAmong)) {
        at = 0;
        cursorAmong = points;
        // A new exercise forgets the point remembered in the last one.
        remembered.reset();
    }
    plotted = std::move(points);
    setAccessibleDescription(plotted.empty() ? withoutPoints : withPoints);
    if (focusShown())
        update(focusMark());
    if (!toTell) {
        toTell = true;
        QMetaObject::invokeMethod(this, &PictureWidget::tellPoints, Qt::QueuedConnection);
    }
}

void PictureWidget::describe(const QString &with, const QString &without)
{
    withPoints = with;
    withoutPoints = without;
    setAccessibleDescription(plotted.empty() ? withoutPoints : withPoints);
}

const std::vector<ChartPoint> &PictureWidget::shownPoints()
{
    tellPoints();
    return shown;
}

unsigned PictureWidget::shownGeneration()
{
    tellPoints();
    return generation;
}

void PictureWidget::tellPoints()
{
    if (!toTell)
        return;
    toTell = false;
    if (samePoints(plotted, shown))
        return;
    replaceChildren(this, [this] {
        shown = plotted;
        ++generation;
    });
}

void PictureWidget::resizeEvent(QResizeEvent *event)
{
    Canvas::resizeEvent(event);
    if (!plotted.empty() && (width() <= 0 || height() <= 0))
        setPoints({});
}

QRect PictureWidget::screenRect(const ChartPoint &point) const
{
    const QPointF pixel = toPixel(point.x, point.y);
    const QRect around(int(pixel.x()) - 4, int(pixel.y()) - 4, 9, 9);
    return toScreenPixels(QRect(mapToGlobal(around.topLeft()), around.size()), window()->windowHandle());
}

QRect PictureWidget::focusMark() const
{
    if (plotted.empty())
        return rect();
    const ChartPoint &point = plotted[size_t(at)];
    const QPoint centre = toPixel(point.x, point.y).toPoint();
    return QRect(centre - QPoint(10, 10), QSize(21, 21));
}

void PictureWidget::showFocusMark(bool shown)
{
    if (keyboardUse == shown)
        return;
    keyboardUse = shown;
    update(focusMark());
}

void PictureWidget::mousePressEvent(QMouseEvent *event)
{
    // A touch or a pen presses through its own events; Qt's mouse presses
    // made from them would press a second time.
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    pointerPress(event->button() == Qt::LeftButton    ? 1
                 : event->button() == Qt::RightButton ? 2
                 : event->button() == Qt::MiddleButton ? 4
                                                       : 8,
                 event->modifiers(), event->position(), PressFrom::mouse);
}

void PictureWidget::pointerPress(std::int16_t button, Qt::KeyboardModifiers keys, QPointF at, PressFrom from)
{
    showFocusMark(false);
    // The keys and the screen reader go on from the point pressed, silently.
    if (const int index = pointAt(at); index >= 0)
        moveTo(index);
    const std::int16_t shift = std::int16_t((keys & Qt::ShiftModifier ? 1 : 0) | (keys & Qt::ControlModifier ? 2 : 0)
                                            | (keys & Qt::AltModifier ? 4 : 0));
    press(from, [&] { emit pressed(button, shift, at); });
}

// The keys that work on the points; where there are none, they say so.
bool PictureWidget::pointKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    const char letter = letterOf(event);
    return (letter == 'P' && (event.modifiers() == Qt::NoModifier || event.modifiers() == Qt::ShiftModifier))
           || ((letter == 'R' || letter == 'C') && event.modifiers() == Qt::NoModifier);
}

void PictureWidget::keyPressEvent(QKeyEvent *event)
{
    const int count = int(plotted.size());
    showFocusMark(true);
    const unsigned asked = sound.asked();
    // Asked of every press that comes here, in order: that is how a press
    // handed back late is told from a repeat.
    const bool repeat = isRepeat(*event);
    if (plotted.empty() && pointKey(*event)) {
        // Once for a held key.
        if (!repeat)
            announcer.say("На графике нет точек");
        sound.stop();
        return;
    }
    // A held key presses once, as a held mouse button does, and its repeats
    // leave the verdict of its press to sound whole.
    const bool pressKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                          || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Menu
                          || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (pressKey && repeat)
        return;
    switch (event->key()) {
    case Qt::Key_F1:
        if (!repeat)
            announcer.say(keysHelp);
        break;
    case Qt::Key_Left: step(at - 1); break;
    case Qt::Key_Right: step(at + 1); break;
    case Qt::Key_Home: step(0); break;
    case Qt::Key_End: step(count - 1); break;
    case Qt::Key_Up: step(inLine(-1)); break;
    case Qt::Key_Down: step(inLine(1)); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressCursor();
        break;
    case Qt::Key_Menu:
        pressPoint(at, 2, PressFrom::keys);
        break;
    case Qt::Key_F10:
        if (event->modifiers() == Qt::ShiftModifier) {
            pressPoint(at, 2, PressFrom::keys);
            break;
        }
        [[fallthrough]];
    default:
        if (!soundKey(letterOf(*event), event->modifiers()))
            Canvas::keyPressEvent(event);
    }
    // Whatever still plays goes on only under a key that sounds something new, which cuts it short itself.
    if (sound.asked() == asked)
        sound.stop();
}

bool PictureWidget::soundKey(char letter, Qt::KeyboardModifiers modifiers)
{
    const bool plain = modifiers == Qt::NoModifier, shifted = modifiers == Qt::ShiftModifier;
    if (letter == 'P' && (plain || shifted))
        playSeries(shifted);
    else if (letter == 'M' && plain) {
        const bool on = sound.toggle();
        announcer.say(on ? "Звук включён" : "Звук выключен");
    } else if (letter == 'R' && plain)
        remember();
    else if (letter == 'C' && plain)
        compare();
    else
        return false;
    return true;
}

bool PictureWidget::moveTo(int index)
{
    if (index < 0 || index >= int(plotted.size()))
        return false;
    if (index == at)
        return true;
    if (focusShown())
        update(focusMark());
    at = index;
    if (focusShown())
        update(focusMark());
    tellFocus();
    return true;
}

void PictureWidget::step(int index)
{
    if (plotted.empty())
        return;
    if (moveTo(index))
        sound.point(place(at));
    else
        sound.edge(plotted[size_t(at)].x);
}

// The point nearest to a logical pixel within the square that judging
// counts as on it, or within the box that assistive technology is given for
// the point if that is larger; -1 for none.
int PictureWidget::pointAt(QPointF pixel) const
{
    int found = -1;
    double nearest = 0;
    for (int k = 0; k < int(plotted.size()); ++k) {
        const ChartPoint &point = plotted[size_t(k)];
        const QPointF centre = toPixel(point.x, point.y), corner = toPixel(point.x + 1, point.y + 1);
        const double across = std::max(std::abs(corner.x() - centre.x()), dotReach),
                     down = std::max(std::abs(corner.y() - centre.y()), dotReach);
        const QPointF off = pixel - centre;
        if (std::abs(off.x()) > across || std::abs(off.y()) > down)
            continue;
        const double distance = off.x() * off.x() + off.y() * off.y();
        if (found < 0 || distance < nearest) {
            found = k;
            nearest = distance;
        }
    }
    return found;
}

int PictureWidget::inLine(int lines) const
{
    if (plotted.empty())
        return -1;
    const ChartPoint &here = plotted[size_t(at)];
    const auto found = std::find_if(plotted.cbegin(), plotted.cend(), [&](const ChartPoint &point) {
        return point.line == here.line + lines && point.column == here.column;
    });
    return found == plotted.cend() ? -1 : int(found - plotted.cbegin());
}

void PictureWidget::playSeries(bool column)
{
    if (plotted.empty())
        return;
    const ChartPoint &here = plotted[size_t(at)];
    std::vector<sound::Place> places;
    for (const ChartPoint &point : plotted)
        if (column ? point.column == here.column : point.line == here.line)
            places.push_back({point.x, point.y});
    sound.series(places);
}

void PictureWidget::pressCursor()
{
    if (!plotted.empty())
        pressPoint(at, 1, PressFrom::keys);
}

void PictureWidget::remember()
{
    if (plotted.empty())
        return;
    remembered = at;
    announcer.say("Запомнена " + spokenPlace(plotted[size_t(at)], inGrid(plotted)));
}

void PictureWidget::compare()
{
    if (plotted.empty())
        return;
    if (remembered)
        sound.pair(place(*remembered), place(at));
    else
        sound.point(place(at));
}

void PictureWidget::judged(Verdict verdict)
{
    if (verdicts)
        verdicts->push_back(verdict);
}

// A right press asks for the score, not about a point: where nothing is
// plotted it presses at the origin.
void PictureWidget::pressPoint(int index, std::int16_t button, PressFrom from)
{
    if (index >= 0 && index < int(plotted.size()))
        press(from, [&] { emit pressedAt(button, plotted[size_t(index)].x, plotted[size_t(index)].y); });
    else if (button == 2)
        press(from, [&] { emit pressedAt(button, 0, 0); });
}

template <typename Handle>
void PictureWidget::press(PressFrom from, Handle handle)
{
    verdicts.emplace();
    handle();
    const std::vector<Verdict> judged = std::move(*verdicts);
    verdicts.reset();
    answer(from, judged);
}

// The one place that decides what a press's verdicts sound like. The keys
// and assistive technology hear each, one after another, as soon as the
// press is judged and so before the screen reader can say the caption that
// it brought; the mouse, touch and the pen hear nothing, as the pupil sees
// the verdict where they pressed.
void PictureWidget::answer(PressFrom from, const std::vector<Verdict> &judged)
{
    if (from != PressFrom::keys && from != PressFrom::assistive)
        return;
    bool after = false;
    for (const Verdict verdict : judged) {
        sound.earcon(verdict == Verdict::right   ? sound::Earcon::right
                     : verdict == Verdict::wrong ? sound::Earcon::wrong
                                                 : sound::Earcon::end,
                     after);
        after = true;
    }
}

// Only the focus mark changes: Qt's own handlers would repaint the whole chart.
void PictureWidget::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        keyboardUse = true;
        if (!plotted.empty())
            sound.point(place(at));
    }
    update(focusMark());
    // After the chart box's own focus event: the point under the cursor is what has the focus.
    QMetaObject::invokeMethod(this, &PictureWidget::tellFocus, Qt::QueuedConnection);
}

void PictureWidget::focusOutEvent(QFocusEvent *)
{
    sound.stop();
    update(focusMark());
    keyboardUse = false;
}

void PictureWidget::tellFocus()
{
    if (!hasFocus() || plotted.empty())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(at);
    QAccessible::updateAccessibility(&event);
}

void PictureWidget::paintEvent(QPaintEvent *event)
{
    Canvas::paintEvent(event);
    if (!focusShown() || !event->rect().intersects(focusMark()))
        return;
    QPainter painter(this);
    if (plotted.empty()) {
        drawFrame(painter, rect());
        return;
    }
    const QPointF pixel = toPixel(plotted[size_t(at)].x, plotted[size_t(at)].y);
    drawRing(painter, QPointF(std::floor(pixel.x()) + 0.5, std::floor(pixel.y()) + 0.5));
}

} // namespace platform
