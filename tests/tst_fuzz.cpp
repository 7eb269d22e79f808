// SPDX-License-Identifier: GPL-3.0-or-later
// Long random sequences of everything a pupil can do, with the exercise's
// invariants checked after every event. MINMAX_FUZZ_EVENTS says how many
// events, MINMAX_FUZZ_SEED where the seeds start; a failure names the seed
// and the events that lead to it.

#include "bridge_warning.h"
#include "touch.h"

#include <QAccessible>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>
#include <vector>

namespace {

// Plays random events on a form and stops at the first one after which a rule no longer holds.
// Fuzzer::next looks at the form as it is, makes its random choices and returns a name with a
// function that carries them out. The test notes the name, runs the function on the same form,
// then asks the fuzzer's lie and broken() for a fault. No random number is drawn while an event
// runs, and each sequence starts with a new form and fuzzer on one seed, so that the seed is
// enough to repeat it.
struct Event
{
    QString name;
    std::function<void(Form1 &)> run;
};

class Fuzzer
{
public:
    explicit Fuzzer(quint32 seed) : random(seed) {}

    Event next(const Form1 &form)
    {
        // One number shares out the events: of 100, 30 are presses on the chart, 10 keys, 36
        // control clicks, and 6 each go to resizing, Label3, the screen reader and touch. A 50,
        // for example, gives Label3. Changing these shares, or the number or order of draws
        // anywhere in this class, changes what a known seed plays.
        const int kind = pick(100);
        if (kind < 30)
            return press(form);
        if (kind < 36)
            return resize();
        if (kind < 46)
            return key();
        if (kind < 52)
            return label3(form);
        if (kind < 58)
            return reader();
        if (kind < 64)
            return touch(form);
        return button(form);
    }

    // What a screen reader was told that is not so; empty while all is well.
    QString lie;

private:
    int pick(int n) { return int(random.bounded(n)); }
    double chance() { return random.generateDouble(); }

    Event button(const Form1 &form, bool byTouch = false)
    {
        const struct {
            const platform::Control *control;
            const char *name;
        } all[] = {{&form.Command1, "Массив1"}, {&form.Command2, "Массив2"}, {&form.Command3, "Очистить"},
                   {&form.Command4, "Точки"},   {&form.Command5, "MIN"},     {&form.Command6, "MAX"},
                   {&form.Command7, "Вопросы"}, {&form.Check1, "Помощь Линии"}};
        const auto &chosen = all[pick(std::size(all))];
        // A pupil can't click what is hidden, so the event does nothing. It still counts and
        // appears in the history.
        if (!chosen.control->isVisible())
            return {QStringLiteral("(%1 hidden)").arg(chosen.name), [](Form1 &) {}};
        // Copied out because the table is gone by the time the event runs. The pointer leads to
        // the form given to next(), so the event belongs to that form alone.
        const platform::Control *control = chosen.control;
        return {QString::fromUtf8(chosen.name), [control, byTouch](Form1 &) { byTouch ? tap(*control) : click(*control); }};
    }

    Event label3(const Form1 &form)
    {
        if (!form.Label3.isVisible())
            return {QStringLiteral("(Проверка hidden)"), [](Form1 &) {}};
        // qMax keeps at least one pixel to choose from when the label has no width.
        const QPoint at(pick(qMax(1, form.Label3.widget()->width())), pick(40));
        return {QStringLiteral("Проверка at %1,%2").arg(at.x()).arg(at.y()),
                [at](Form1 &f) { QTest::mouseClick(f.Label3.widget(), Qt::LeftButton, {}, at); }};
    }

    Event press(const Form1 &form)
    {
        // The left button is listed three times to make it three presses in five.
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                           Qt::MiddleButton};
        const Qt::MouseButton button = buttons[pick(5)];
        const QPointF p = place(form);
        // Holds chart units; the pixel is worked out when the event runs, from the size the chart
        // box then has.
        return {QStringLiteral("press %1 at %2,%3").arg(button).arg(p.x()).arg(p.y()), [p, button](Form1 &f) {
                    QTest::mousePress(f.Picture1.widget(), button, {}, pixelInside(f, p));
                    QTest::mouseRelease(f.Picture1.widget(), button, {}, pixelInside(f, p));
                }};
    }

    // A finger or the pen on the chart, or a finger on a control.
    Event touch(const Form1 &form)
    {
        static const char *const gestures[] = {"tap", "slide", "two fingers", "pen", "barrel", "hold"};
        // One more than the gestures named: the extra number, 6, stands for a finger on a control
        // and makes a name such as "tap MIN".
        const int gesture = pick(int(std::size(gestures)) + 1);
        if (gesture == int(std::size(gestures))) {
            Event tapped = button(form, true);
            tapped.name.prepend(QStringLiteral("tap "));
            return tapped;
        }
        // The second place is where a slide begins or where the second finger lies; the other
        // gestures ignore it.
        const QPointF p = place(form), from(chance() * 200 - 100, chance() * 200 - 100);
        return {QStringLiteral("%1 at %2,%3").arg(gestures[gesture]).arg(p.x()).arg(p.y()), [=](Form1 &f) {
                    QWidget *box = f.Picture1.widget();
                    const QPoint at = pixelInside(f, p), start = pixelInside(f, from);
                    switch (gesture) {
                    case 0: tap(box, at); break;
                    case 1:
                        touchDown(box, start);
                        touchMove(box, at);
                        touchUp(box, at);
                        break;
                    case 2:
                        // Each statement sends one event when its temporary Touch is destroyed, so
                        // both fingers go down together and lift together.
                        Touch(box).down(at, 0).down(start, 1);
                        Touch(box).up(at, 0).up(start, 1);
                        break;
                    case 3: penTap(box, at); break;
                    case 4:
                        // The barrel button without the tip; the call with no button is what Qt
                        // reads as its release.
                        penAt(box, at, Qt::RightButton);
                        penAt(box, at, Qt::NoButton);
                        break;
                    // The test sets the press-and-hold interval to 40 ms, so this waits 60.
                    default: touchHold(box, at);
                    }
                }};
    }

    // A place on the chart, often on or around an expected point or at an edge.
    QPointF place(const Form1 &form)
    {
        double x = chance() * 200 - 100, y = chance() * 200 - 100;
        // With an exercise, 0 to 3 aim at an expected point, 4 and 5 at an edge, and the rest stay
        // random. Without one there is no point to aim at, and 0 to 5 all go to the edges.
        const int where = pick(10);
        if (where < 4 && (form.oneDim == True || form.twoDim == True)) {
            // On or around an expected point: on it, at one unit, just beyond.
            const bool onMax = pick(2);
            const int slot = int(onMax ? form.imax : form.imin);
            x = form.oneDim == True ? oneDimX(slot) : twoDimX(slot);
            y = onMax ? form.vmax : form.vmin;
            // Drawn separately for x and y. For a value of 50 in slot 3 of ten, which lies at x =
            // -60, the offsets 1 and -1.4 give (-59, 48.6).
            const double offsets[] = {0, 1, -1, 1.4, -1.4};
            x += offsets[pick(5)];
            y += offsets[pick(5)];
        } else if (where < 6) {
            // Moves one coordinate to an edge or to the axis and leaves the other random.
            const double edges[] = {-100, 100, -99.9, 99.9, 0};
            (pick(2) ? x : y) = edges[pick(5)];
        }
        return {x, y};
    }

    // Holds the pixel within the chart box. A place can lie outside the chart, such as 101.4 for a
    // maximum of 100 with an offset of 1.4, and the event should still reach the box.
    static QPoint pixelInside(const Form1 &f, QPointF p)
    {
        const QWidget *box = f.Picture1.widget();
        const QPoint at = chartPixel(f, p.x(), p.y());
        return {qBound(0, at.x(), box->width() - 1), qBound(0, at.y(), box->height() - 1)};
    }

    // A key on the chart box, as a pupil without a mouse presses it.
    Event key()
    {
        static const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *name;
        } keys[] = {{Qt::Key_Left, {}, "Left"},   {Qt::Key_Right, {}, "Right"},  {Qt::Key_Home, {}, "Home"},
                    {Qt::Key_End, {}, "End"},     {Qt::Key_Up, {}, "Up"},        {Qt::Key_Down, {}, "Down"},
                    {Qt::Key_Space, {}, "Space"}, {Qt::Key_Return, {}, "Enter"}, {Qt::Key_Menu, {}, "Menu"},
                    {Qt::Key_F10, Qt::ShiftModifier, "Shift+F10"}, {Qt::Key_P, {}, "P"},
                    {Qt::Key_P, Qt::ShiftModifier, "Shift+P"}, {Qt::Key_M, {}, "M"},
                    {Qt::Key_R, {}, "R"},         {Qt::Key_C, {}, "C"}};
        const auto &chosen = keys[pick(std::size(keys))];
        return {QStringLiteral("key %1").arg(chosen.name), [chosen](Form1 &f) {
                    QTest::keyClick(f.Picture1.widget(), chosen.key, chosen.modifiers);
                }};
    }

    // A screen reader: the point it holds is still the point it was, or no
    // point at all; now and then it presses it, then it takes another.
    Event reader()
    {
        const int next = pick(100);
        const bool pressIt = pick(4) == 0;
        return {QStringLiteral("screen reader, point %1%2").arg(next).arg(pressIt ? ", pressed" : ""),
                [this, next, pressIt](Form1 &f) {
                    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(f.Picture1.widget());
                    if (QAccessibleInterface *point = held ? QAccessible::accessibleInterface(held) : nullptr) {
                        // What Qt's bridge to AT-SPI would write of the question: nothing.
                        if (!point->isValid())
                            bridgeWarns("qt.accessibility.atspi", bridgeInvalid, point, held);
                        if (point->isValid() ? chart->child(heldIndex) != point || point->text(QAccessible::Name) != heldName
                                             : !point->text(QAccessible::Name).isEmpty() || chart->indexOfChild(point) != -1)
                            lie = QStringLiteral("the held point %1 (%2) turned into another").arg(heldIndex).arg(heldName);
                        if (pressIt)
                            point->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                    }
                    held = 0;
                    if (const int count = chart->childCount()) {
                        heldIndex = next % count;
                        QAccessibleInterface *point = chart->child(heldIndex);
                        held = QAccessible::uniqueId(point);
                        heldName = point->text(QAccessible::Name);
                    }
                }};
    }

    Event resize()
    {
        static const QSize extremes[] = {{1, 1}, {40, 900}, {1600, 30}, {4000, 3000}, {988, 583}};
        // One resize in eight takes an extreme size; the others lie between 300x200 and 1499x899.
        const QSize size = pick(8) == 0 ? extremes[pick(5)] : QSize(300 + pick(1200), 200 + pick(700));
        return {QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height()),
                [size](Form1 &f) { f.Me.widget()->resize(size); }};
    }

    QRandomGenerator random;
    // Zero while no point is held. The reader's events change this and the two fields below
    // through the fuzzer, so an event must not outlive it.
    QAccessible::Id held = 0;
    int heldIndex = 0;
    QString heldName;
};

// Empty when every invariant holds, else what broke.
QString broken(const Form1 &f)
{
    // The later checks compare with True or False and would pass over a third value, so this one
    // comes first.
    const auto isFlag = [](Boolean b) { return b == True || b == False; };
    if (!isFlag(f.oneDim) || !isFlag(f.twoDim) || !isFlag(f.markMin) || !isFlag(f.markMax))
        return "a flag holds neither True nor False";
    if (f.oneDim == True && f.twoDim == True)
        return "both kind flags are set";
    if (f.markMin == True && f.markMax == True)
        return "both marker flags are set";
    // Together with the check above, this leaves exactly one marker flag set while there is an
    // exercise.
    if ((f.oneDim == True || f.twoDim == True) && f.markMin == False && f.markMax == False)
        return "no marker flag after a search";
    if (f.correct < 0 || f.errors < 0)
        return "a negative count";
    if (f.oneDim == True || f.twoDim == True) {
        const int count = f.oneDim == True ? 10 : 100;
        const float lowest = f.oneDim == True ? -99 : -89;
        // Works the answers out afresh from the values, beginning outside their range so that the
        // first slot sets all four.
        double vmin = 1e9, vmax = -1e9, imin = 0, imax = 0;
        for (int s = 1; s <= count; ++s) {
            // Reads a grid from arr2, not from its flat copy in arr1, so that a mistake in the
            // copying shows up as a wrong answer.
            const float v = f.oneDim == True ? f.arr1(s) : f.arr2((s - 1) % 10 + 1, (s - 1) / 10 + 1);
            if (v > 100 || v < lowest || v != std::floor(v))
                return QStringLiteral("value %1 in slot %2").arg(v).arg(s);
            // The equal sign lets a later slot win: with -40 in slots 3 and 7 the result is 7.
            if (v <= vmin)
                vmin = v, imin = s;
            // Not an else, as one value can be both extremes: when all are equal, both searches
            // end at the last slot.
            if (v >= vmax)
                vmax = v, imax = s;
        }
        // Exact comparison will do, since the loop has just shown the values to be small whole
        // numbers.
        if (f.vmin != vmin || f.imin != imin || f.vmax != vmax || f.imax != imax)
            return QStringLiteral("expected answers %1@%2 %3@%4, found %5@%6 %7@%8")
                .arg(f.vmin).arg(f.imin).arg(f.vmax).arg(f.imax).arg(vmin).arg(imin).arg(vmax).arg(imax);
    }
    // A setting left over from a plot or a mark would change whatever is drawn next, so the
    // defaults must be back after every event.
    if (f.Picture1.drawWidth() != 1 || f.Picture1.foreColor() != platform::Black || f.Picture1.fontBold()
        || f.Picture1.fontSize() != 10)
        return "the chart box is not back at pen width 1, black, not bold, size 10";
    if (f.Me.foreColor() != platform::Black)
        return "the window prints in another colour than black";
    return {};
}

} // namespace

class FuzzTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSequencesKeepTheInvariants();
};

void FuzzTest::initTestCase()
{
    // As when a screen reader listens: the offscreen platform has no bridge to one.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}

void FuzzTest::randomSequencesKeepTheInvariants()
{
    // The chart must never name a child that it cannot give.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot create accessible child interface")));
    // Nor a line for a screen reader that asks about a point gone.
    QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(bridgeInvalid)));
    const int events = qEnvironmentVariableIsSet("MINMAX_FUZZ_EVENTS") ? qEnvironmentVariableIntValue("MINMAX_FUZZ_EVENTS") : 2000;
    const quint32 firstSeed = quint32(qEnvironmentVariableIntValue("MINMAX_FUZZ_SEED"));
    const int perSequence = 400;
    // Long presses by touch, without long waits.
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(40);
    for (int done = 0, sequence = 0; done < events; ++sequence) {
        const quint32 seed = firstSeed + quint32(sequence);
        Fuzzer fuzzer(seed);
        TestForm form;
        form.random.fix(seed);
        showAt(form, 988, 583);
        QStringList history;
        for (int k = 0; k < perSequence && done < events; ++k, ++done) {
            const Event event = fuzzer.next(form);
            history << event.name;
            event.run(form);
            if (k % 16 == 0)
                QCoreApplication::processEvents();
            const QString fault = fuzzer.lie.isEmpty() ? broken(form) : fuzzer.lie;
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, after %2 events: %3\n  %4")
                                     .arg(seed).arg(k + 1).arg(fault, history.join("\n  "))));
        }
    }
}

QTEST_MAIN(FuzzTest)
#include "tst_fuzz.moc"
