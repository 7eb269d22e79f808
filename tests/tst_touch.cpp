// SPDX-License-Identifier: GPL-3.0-or-later
// A whole exercise by touch and by pen: taps, long presses, slides, several fingers, the pen's buttons.

#include "sound_libraries.h"
#include "touch.h"
#include "platform/access/accessibility.h"
#include "platform/chart_box/picture_widget.h"

#include <QSignalSpy>

namespace {

enum class By { mouse, touch, pen };

QWidget *chartOf(const Form1 &form)
{
    return form.Picture1.widget();
}

QPoint minPixel(const Form1 &form)
{
    return chartPixel(form, form.oneDim == True ? oneDimX(int(form.imin)) : twoDimX(int(form.imin)), form.vmin);
}

QPoint maxPixel(const Form1 &form)
{
    return chartPixel(form, form.oneDim == True ? oneDimX(int(form.imax)) : twoDimX(int(form.imax)), form.vmax);
}

// One step of a pupil: a control's caption, "min" or "max" for the expected
// point, "press x y" at a chart place, "right x y" for the right button.
void take(Form1 &form, By by, const QString &step)
{
    const QStringList words = step.split(u' ');
    QWidget *chart = chartOf(form);
    if (words[0] == "min" || words[0] == "max" || words[0] == "press") {
        const QPoint at = words[0] == "min" ? minPixel(form)
                          : words[0] == "max" ? maxPixel(form)
                                              : chartPixel(form, words[1].toDouble(), words[2].toDouble());
        if (by == By::mouse)
            QTest::mouseClick(chart, Qt::LeftButton, {}, at);
        else
            by == By::touch ? tap(chart, at) : penTap(chart, at);
    } else if (words[0] == "right") {
        const QPoint at = chartPixel(form, words[1].toDouble(), words[2].toDouble());
        if (by == By::mouse)
            QTest::mouseClick(chart, Qt::RightButton, {}, at);
        else
            by == By::touch ? touchHold(chart, at) : penHold(chart, at);
    } else {
        const platform::Control &c = namedControl(form, step);
        by == By::mouse ? click(c) : by == By::touch ? tap(c) : penTap(c);
    }
}

void takeAll(TestForm &form, By by, const QStringList &steps)
{
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    for (const QString &step : steps)
        take(form, by, step);
}

// What the pupil sees at the end of the steps.
struct Seen
{
    std::string task, verdict;
    double correct = 0;
    Integer errors = 0;
    QList<bool> shown;
    int ticked = 0;
    QImage chart, window;
};

// The window's image is taken without the buttons: which of them looks lit
// tells where the mouse or the finger was last, not what the exercise shows.
Seen seen(TestForm &form)
{
    Seen now{form.Label1.caption(),
             form.Label2.caption(),
             form.correct,
             form.errors,
             {form.Label3.isVisible(), form.Command5.isVisible(), form.Command6.isVisible(), form.Image1.isVisible(),
              form.Image2.isVisible()},
             form.Check1.value(),
             chartImage(form),
             {}};
    for (platform::Control *button : std::initializer_list<platform::Control *>{
             &form.Command1, &form.Command2, &form.Command3, &form.Command4, &form.Command5, &form.Command6,
             &form.Command7, &form.Check1})
        button->setVisible(false);
    now.window = windowImage(form);
    return now;
}

// The window shown with the one-dimensional exercise of the chart tests.
QWidget *oneDimensionalChart(TestForm &form)
{
    showChart600(form);
    oneDimensional(form);
    return chartOf(form);
}

// A finger or the pen's tip.
void land(By by, QWidget *chart, QPoint at)
{
    by == By::touch ? touchDown(chart, at) : penAt(chart, at, Qt::LeftButton);
}

void moveTo(By by, QWidget *chart, QPoint at)
{
    by == By::touch ? touchMove(chart, at) : penAt(chart, at, Qt::LeftButton);
}

void lift(By by, QWidget *chart, QPoint at)
{
    by == By::touch ? touchUp(chart, at) : penAt(chart, at, Qt::NoButton);
}

// The chart's presses, counted.
int judged(const Form1 &form)
{
    return int(form.correct) + form.errors;
}

} // namespace

Q_DECLARE_METATYPE(By)

class TouchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void touchAndPenNeverSound();
    void touchPlaysAsTheMouseDoes_data();
    void touchPlaysAsTheMouseDoes();
    void aLiftPressesOnceWhereItLifts_data();
    void aLiftPressesOnceWhereItLifts();
    void aLongPressIsTheRightButton_data();
    void aLongPressIsTheRightButton();
    void aTouchOffTheChartPressesNothing_data();
    void aTouchOffTheChartPressesNothing();
    void severalFingersPressOnce_data();
    void severalFingersPressOnce();
    void penBarrelIsTheRightButton_data();
    void penBarrelIsTheRightButton();
    void aTapMovesTheKeyboardCursor_data();
    void aTapMovesTheKeyboardCursor();
    void synthesisedMousePressesNothing_data();
    void synthesisedMousePressesNothing();
};

// As the program starts; and a hold time shorter than the platform's,
// which the chart is to follow.
void TouchTest::initTestCase()
{
    platform::installAccessibility();
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(200);
}

// Runs first: nothing before it in this process has made a sound.
void TouchTest::touchAndPenNeverSound()
{
    for (By by : {By::touch, By::pen}) {
        TestForm form;
        takeAll(form, by, {"Массив1", "min", "press 0 0", "right 0 0", "Проверка", "MIN", "Массив2", "max",
                           "right 10 10", "Помощь Линии", "Точки", "Очистить", "Вопросы"});
    }
    QTest::qWait(50);
    QCOMPARE(soundLibraries(), QStringList());
    // A key that sounds loads them, so that their absence above means something.
    TestForm form;
    showChart600(form);
    click(form.Command1);
    QTest::keyClick(chartOf(form), Qt::Key_Right);
    QTRY_COMPARE(soundLibraries().size(), 2);
}

void TouchTest::touchPlaysAsTheMouseDoes_data()
{
    QTest::addColumn<By>("by");
    QTest::addColumn<QStringList>("steps");
    const QStringList oneDim{"Массив1", "press 0 0", "min", "max", "Проверка", "MIN", "MAX", "Помощь Линии",
                             "Точки", "Очистить", "Вопросы", "max", "right -50 50"};
    // A two-dimensional series never closes: only the right button ends it.
    const QStringList twoDim{"Массив2", "min", "press 50 50", "max", "right 10 -10", "Проверка", "MIN"};
    const QStringList noExercise{"right 0 0", "Проверка", "MIN", "MAX", "Массив1", "right 30 -30", "min"};
    for (const auto &[by, name] : {std::pair{By::touch, "by touch"}, std::pair{By::pen, "by pen"}}) {
        QTest::addRow("one-dimensional %s", name) << by << oneDim;
        QTest::addRow("two-dimensional to MIN %s", name) << by << twoDim;
        QTest::addRow("a right press first %s", name) << by << noExercise;
    }
}

// The same steps by touch or pen leave the window as the mouse does.
void TouchTest::touchPlaysAsTheMouseDoes()
{
    QFETCH(By, by);
    QFETCH(QStringList, steps);
    Seen expected;
    {
        TestForm byMouse;
        takeAll(byMouse, By::mouse, steps);
        expected = seen(byMouse);
    }
    TestForm form;
    takeAll(form, by, steps);
    const Seen shown = seen(form);
    QCOMPARE(shown.task, expected.task);
    QCOMPARE(shown.verdict, expected.verdict);
    QCOMPARE(shown.correct, expected.correct);
    QCOMPARE(shown.errors, expected.errors);
    QCOMPARE(shown.shown, expected.shown);
    QCOMPARE(shown.ticked, expected.ticked);
    QCOMPARE(shown.chart, expected.chart);
    QCOMPARE(shown.window, expected.window);
}

void TouchTest::aLiftPressesOnceWhereItLifts_data()
{
    QTest::addColumn<By>("by");
    QTest::addColumn<QList<QPoint>>("path"); // pixels from the minimum's point, the last where it lifts
    QTest::addColumn<bool>("rests");          // past the hold time before lifting
    QTest::addColumn<bool>("accepted");
    for (const auto &[by, name] : {std::pair{By::touch, "touch"}, std::pair{By::pen, "pen"}}) {
        QTest::addRow("%s: a tap on the minimum", name) << by << QList<QPoint>{{0, 0}} << false << true;
        QTest::addRow("%s: a tap beside it", name) << by << QList<QPoint>{{12, 0}} << false << false;
        QTest::addRow("%s: a tap that jitters onto it", name) << by << QList<QPoint>{{5, 4}, {2, -1}, {0, 0}} << false << true;
        QTest::addRow("%s: a slide onto it", name) << by << QList<QPoint>{{60, 40}, {30, 20}, {0, 0}} << false << true;
        QTest::addRow("%s: a slide off it", name) << by << QList<QPoint>{{0, 0}, {20, 0}, {40, 0}} << false << false;
        QTest::addRow("%s: a slide that rests on it", name) << by << QList<QPoint>{{0, 40}, {0, 0}} << true << true;
    }
}

// A tap, or a touch that moved, presses the left button once, where it
// lifts, and nothing before.
void TouchTest::aLiftPressesOnceWhereItLifts()
{
    QFETCH(By, by);
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, rests);
    QFETCH(bool, accepted);
    TestForm form;
    QWidget *chart = oneDimensionalChart(form);
    const QImage before = chartImage(form);
    const QPoint on = minPixel(form), liftAt = on + path.last();
    land(by, chart, on + path[0]);
    for (const QPoint &step : path.mid(1))
        moveTo(by, chart, on + step);
    if (rests)
        QTest::qWait(holdTime());
    QCOMPARE(judged(form), 0);
    QCOMPARE(chartImage(form), before);
    lift(by, chart, liftAt);
    QCOMPARE(form.Label2.caption(), std::string(accepted ? "Верно" : "Ошибка"));
    QCOMPARE(form.correct, accepted ? 1.0 : 0.0);
    QCOMPARE(form.errors, Integer(accepted ? 0 : 1));
    QCOMPARE(chartImage(form).pixel(liftAt) & 0xFFFFFF, accepted ? red : blue);
    QCOMPARE(form.Image1.isVisible(), accepted);
    QVERIFY(!form.Label3.isVisible());
    QTest::qWait(holdTime());
    QCOMPARE(judged(form), 1);
}

void TouchTest::aLongPressIsTheRightButton_data()
{
    QTest::addColumn<By>("by");
    QTest::addColumn<QString>("exercise");
    QTest::addColumn<QList<QPoint>>("path"); // pixels from the minimum's point
    QTest::addColumn<int>("correct");        // already, from a tap on the maximum
    for (const auto &[by, name] : {std::pair{By::touch, "touch"}, std::pair{By::pen, "pen"}}) {
        QTest::addRow("%s: held still on the minimum", name) << by << "1D" << QList<QPoint>{{0, 0}} << 0;
        QTest::addRow("%s: held with a tremble", name) << by << "1D" << QList<QPoint>{{0, 0}, {4, -3}, {-5, 5}, {2, 1}} << 0;
        QTest::addRow("%s: after a right answer", name) << by << "1D" << QList<QPoint>{{0, 0}} << 1;
        QTest::addRow("%s: on a grid", name) << by << "2D" << QList<QPoint>{{0, 0}} << 1;
        QTest::addRow("%s: before any exercise", name) << by << "" << QList<QPoint>{{0, 0}} << 0;
    }
}

// Held still, it presses the right button once the hold time has passed,
// before it lifts; no left press, no mark.
void TouchTest::aLongPressIsTheRightButton()
{
    QFETCH(By, by);
    QFETCH(QString, exercise);
    QFETCH(QList<QPoint>, path);
    QFETCH(int, correct);
    TestForm form;
    showChart600(form);
    if (exercise == "1D")
        oneDimensional(form);
    else if (exercise == "2D")
        twoDimensional(form);
    QWidget *chart = chartOf(form);
    const QPoint on = exercise.isEmpty() ? chartPixel(form, 0, 0) : minPixel(form);
    if (correct)
        by == By::touch ? tap(chart, maxPixel(form)) : penTap(chart, maxPixel(form));
    const QImage before = chartImage(form);
    land(by, chart, on + path[0]);
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() / 2);
    QVERIFY(!form.Label3.isVisible());
    for (const QPoint &step : path.mid(1))
        moveTo(by, chart, on + step);
    QTRY_VERIFY(form.Label3.isVisible());
    QCOMPARE(form.Label2.caption(), scoreLine(correct, 0));
    QCOMPARE(chartImage(form), before);
    lift(by, chart, on + path.last());
    QCOMPARE(form.Label2.caption(), scoreLine(correct, 0));
    QCOMPARE(judged(form), correct);
    QCOMPARE(chartImage(form), before);
}

void TouchTest::aTouchOffTheChartPressesNothing_data()
{
    QTest::addColumn<By>("by");
    QTest::addColumn<bool>("cancelled");
    QTest::addRow("a touch slid off the chart") << By::touch << false;
    QTest::addRow("a pen slid off the chart") << By::pen << false;
    QTest::addRow("a touch the window system cancels") << By::touch << true;
}

// Lifted beside the chart, or cancelled, a touch on the minimum is no press at all.
void TouchTest::aTouchOffTheChartPressesNothing()
{
    QFETCH(By, by);
    QFETCH(bool, cancelled);
    TestForm form;
    QWidget *chart = oneDimensionalChart(form);
    const QImage before = chartImage(form);
    const QPoint on = minPixel(form), off(chart->width() + 30, on.y());
    land(by, chart, on);
    if (cancelled) {
        QWindowSystemInterface::handleTouchCancelEvent(chart->window()->windowHandle(), touchScreen());
        QCoreApplication::processEvents();
    } else {
        moveTo(by, chart, off);
        lift(by, chart, off);
    }
    QTest::qWait(holdTime());
    QCOMPARE(judged(form), 0);
    QVERIFY(!form.Label3.isVisible());
    QCOMPARE(form.Label2.caption(), std::string("Label2"));
    QCOMPARE(chartImage(form), before);
}

void TouchTest::severalFingersPressOnce_data()
{
    // Each step is what happens at once, "+" between fingers: "d0 min" lands
    // finger 0 on the minimum, "m1 max" moves finger 1 there, "u0" lifts
    // finger 0 where it is, "wait" passes the hold time.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("errors");
    QTest::addColumn<bool>("score");
    QTest::newRow("two land and lift together") << QStringList{"d0 min + d1 max", "u0 + u1"} << 1 << 0 << false;
    QTest::newRow("the second lands on an answer") << QStringList{"d0 miss", "d1 min", "u1", "u0"} << 0 << 1 << false;
    QTest::newRow("the first lifts first") << QStringList{"d0 min", "d1 miss", "u0", "u1"} << 1 << 0 << false;
    QTest::newRow("the second slides on after") << QStringList{"d0 min", "d1 miss", "u0", "m1 max", "u1"} << 1 << 0 << false;
    QTest::newRow("two held still") << QStringList{"d0 min + d1 max", "wait", "u1", "u0"} << 0 << 0 << true;
    QTest::newRow("one slides while the other rests")
        << QStringList{"d0 miss", "d1 min", "m0 max", "wait", "u0", "u1"} << 1 << 0 << false;
}

// However many fingers land, the first of them alone presses.
void TouchTest::severalFingersPressOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(int, correct);
    QFETCH(int, errors);
    QFETCH(bool, score);
    TestForm form;
    QWidget *chart = oneDimensionalChart(form);
    const auto place = [&](const QString &name) {
        return name == "min" ? minPixel(form) : name == "max" ? maxPixel(form) : minPixel(form) + QPoint(0, -60);
    };
    QMap<int, QPoint> down;
    for (const QString &step : steps) {
        if (step == "wait") {
            QTest::qWait(holdTime());
            continue;
        }
        Touch touch(chart);
        QSet<int> moved;
        for (const QString &part : step.split(" + ")) {
            const int finger = part.mid(1, 1).toInt();
            moved << finger;
            switch (part[0].toLatin1()) {
            case 'd': touch.down(down[finger] = place(part.mid(3)), finger); break;
            case 'm': touch.move(down[finger] = place(part.mid(3)), finger); break;
            default: touch.up(down.take(finger), finger);
            }
        }
        for (auto it = down.cbegin(); it != down.cend(); ++it)
            if (!moved.contains(it.key()))
                touch.still(it.key());
    }
    QCOMPARE(form.correct, double(correct));
    QCOMPARE(form.errors, Integer(errors));
    QCOMPARE(form.Label3.isVisible(), score);
}

void TouchTest::penBarrelIsTheRightButton_data()
{
    QTest::addColumn<QList<int>>("buttons"); // held at each step, the last none
    const int left = Qt::LeftButton, middle = Qt::MiddleButton, right = Qt::RightButton;
    QTest::newRow("the barrel button, hovering") << QList<int>{right, 0};
    QTest::newRow("the other barrel button, hovering") << QList<int>{middle, 0};
    QTest::newRow("the tip with the barrel held") << QList<int>{middle, middle | left, middle, 0};
    QTest::newRow("the barrel pressed while the tip is down") << QList<int>{left, left | right, left, 0};
}

// The pen's barrel buttons press at once as the right button, and the tip
// that goes with them presses nothing more.
void TouchTest::penBarrelIsTheRightButton()
{
    QFETCH(QList<int>, buttons);
    TestForm form;
    QWidget *chart = oneDimensionalChart(form);
    const QImage before = chartImage(form);
    bool barrel = false;
    for (int held : buttons) {
        penAt(chart, minPixel(form), Qt::MouseButtons(held));
        barrel = barrel || held & (Qt::MiddleButton | Qt::RightButton);
        QCOMPARE(form.Label3.isVisible(), barrel);
    }
    QTest::qWait(holdTime());
    QCOMPARE(form.Label2.caption(), scoreLine(0, 0));
    QCOMPARE(judged(form), 0);
    QCOMPARE(chartImage(form), before);
}

void TouchTest::aTapMovesTheKeyboardCursor_data()
{
    QTest::addColumn<By>("by");
    QTest::newRow("touch") << By::touch;
    QTest::newRow("pen") << By::pen;
}

// The keys go on from the point tapped, and nothing shows it.
void TouchTest::aTapMovesTheKeyboardCursor()
{
    QFETCH(By, by);
    TestForm form;
    showChart600(form);
    click(form.Command1);
    auto *chart = static_cast<platform::PictureWidget *>(chartOf(form));
    const QImage before = chartImage(form);
    QVERIFY(form.imax != 1);
    by == By::touch ? tap(chart, maxPixel(form)) : penTap(chart, maxPixel(form));
    QCOMPARE(chart->cursor(), int(form.imax) - 1);
    QVERIFY(!chart->focusShown());
    QCOMPARE(form.correct, 1.0);
    // Only the red mark of the right answer is new.
    const QImage after = chartImage(form);
    const QPoint mark = maxPixel(form);
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (std::abs(x - mark.x()) > 4 || std::abs(y - mark.y()) > 4)
                QCOMPARE(after.pixel(x, y), before.pixel(x, y));
}

void TouchTest::synthesisedMousePressesNothing_data()
{
    QTest::addColumn<Qt::MouseEventSource>("source");
    QTest::addColumn<int>("presses");
    QTest::newRow("a mouse press") << Qt::MouseEventNotSynthesized << 1;
    QTest::newRow("made by the system from a touch") << Qt::MouseEventSynthesizedBySystem << 0;
    QTest::newRow("made by Qt from a touch") << Qt::MouseEventSynthesizedByQt << 0;
    QTest::newRow("made by the application") << Qt::MouseEventSynthesizedByApplication << 0;
}

// A touch presses through its own events: a mouse press made from the same
// touch would press a second time, on a point or on the right button.
void TouchTest::synthesisedMousePressesNothing()
{
    QFETCH(Qt::MouseEventSource, source);
    QFETCH(int, presses);
    TestForm form;
    showChart600(form);
    click(form.Command1);
    QWidget *chart = chartOf(form);
    QSignalSpy pressed(chart, SIGNAL(pressed(std::int16_t, std::int16_t, QPointF)));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const QPointF at = minPixel(form);
        QMouseEvent press(QEvent::MouseButtonPress, at, chart->mapToGlobal(at), chart->mapToGlobal(at), button, button,
                          Qt::NoModifier, source);
        QApplication::sendEvent(chart, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, chart->mapToGlobal(at), chart->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier, source);
        QApplication::sendEvent(chart, &release);
    }
    QCOMPARE(pressed.size(), 2 * presses);
    QCOMPARE(form.correct, double(presses));
    QCOMPARE(form.Label3.isVisible(), presses > 0);
}

QTEST_MAIN(TouchTest)
#include "tst_touch.moc"
