// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the screen after each step of a pupil, with the mouse and from the keyboard.

#include "chart.h"
#include "touch.h"

#include <QApplication>
#include <QScreen>

namespace {

// Whether what the window last flushed to the screen equals a full redraw
// of the same state: a missing or stale repaint shows as a difference. And
// whether the chart box there looks as it does painted alone.
bool screenShowsTheDrawing(Form1 &form)
{
    QWidget *window = form.Me.widget(), *chart = form.Picture1.widget();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QImage screen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    screen.setDevicePixelRatio(1);
    // The offscreen screen grabs as many device pixels as the window has
    // logical ones: at a higher pixel density, its top left part.
    QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    drawn.setDevicePixelRatio(1);
    if (screen != drawn.copy(screen.rect()))
        return false;
    // A chart box with no room shows nothing.
    if (!chart->isVisible() || chart->size().isEmpty())
        return true;
    QImage alone = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint corner = chart->pos() * alone.devicePixelRatio();
    alone.setDevicePixelRatio(1);
    const QRect shown = QRect(corner, alone.size()) & screen.rect();
    return screen.copy(shown) == alone.copy(shown.translated(-corner));
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

// One step as a pupil takes it, named as in the tables.
void take(TestForm &form, const QString &step)
{
    const QStringList words = step.split(u' ');
    const auto number = [&](int k) { return words.value(k).toDouble(); };
    if (step == "one-dimensional") oneDimensional(form);
    else if (step == "two-dimensional") twoDimensional(form);
    else if (step == "Массив1") click(form.Command1);
    else if (step == "Массив2") click(form.Command2);
    else if (step == "Очистить") click(form.Command3);
    else if (step == "Точки") click(form.Command4);
    else if (step == "Помощь Линии") click(form.Check1);
    else if (step == "Проверка") click(form.Label3);
    else if (step == "MIN") form.Command5_Click();
    else if (step == "MAX") form.Command6_Click();
    else if (words[0] == "press") pressChart(form, number(1), number(2));
    else if (words[0] == "right") pressChart(form, number(1), number(2), Qt::RightButton);
    // By touch or pen: a tap or a long press on a chart place, or a tap on a control.
    else if (words[0] == "tap" || words[0] == "hold" || words[0] == "pen") {
        const bool pen = words[0] == "pen", hold = words[0] == "hold" || words.value(1) == "hold";
        const QStringList rest = words.mid(pen && hold ? 2 : 1);
        bool place = false;
        rest.value(0).toDouble(&place);
        QWidget *chart = form.Picture1.widget();
        if (!place)
            pen ? penTap(namedControl(form, rest.join(u' '))) : tap(namedControl(form, rest.join(u' ')));
        else if (const QPoint at = chartPixel(form, rest[0].toDouble(), rest[1].toDouble()); hold)
            pen ? penHold(chart, at) : touchHold(chart, at);
        else
            pen ? penTap(chart, at) : tap(chart, at);
    } else if (words[0] == "slide") {
        QWidget *chart = form.Picture1.widget();
        touchDown(chart, chartPixel(form, number(1), number(2)));
        touchMove(chart, chartPixel(form, (number(1) + number(3)) / 2, (number(2) + number(4)) / 2));
        touchUp(chart, chartPixel(form, number(3), number(4)));
    }
    else if (words[0] == "resize") form.Me.widget()->resize(int(number(1)), int(number(2)));
    // Into the chart from its neighbours in the tab order, or out of it.
    else if (step == "Tab in") {
        form.Command7.widget()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
    } else if (step == "Shift+Tab in") {
        form.Command1.widget()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Backtab);
    } else if (step == "Tab out") key(Qt::Key_Tab);
    else if (step == "Right") key(Qt::Key_Right);
    else if (step == "Left") key(Qt::Key_Left);
    else if (step == "Up") key(Qt::Key_Up);
    else if (step == "Down") key(Qt::Key_Down);
    else if (step == "Home") key(Qt::Key_Home);
    else if (step == "End") key(Qt::Key_End);
    else if (step == "Space") key(Qt::Key_Space);
    else if (step == "Menu") key(Qt::Key_Menu);
    else QFAIL(qPrintable("no such step: " + step));
}

} // namespace

class ScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void everyStepReachesTheScreen_data();
    void everyStepReachesTheScreen();
    void printingGoesOnAfterTheWindowGrows();
    void onePrintedTileSurvivesAResize();
    void ringShowsOnlyAfterKeys_data();
    void ringShowsOnlyAfterKeys();
};

void ScreenTest::everyStepReachesTheScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("steps");
    const QSize chart600(1000, 600);
    QTest::newRow("mouse series") << chart600
        << QStringList{"Массив1", "press 20 20", "one-dimensional", "press -20 -80", "press 30 30",
                       "right 0 0", "Проверка", "MIN", "MAX", "Очистить", "Точки", "Помощь Линии",
                       "resize 900 500", "Массив2", "press 10 10", "Точки"};
    QTest::newRow("keyboard, a row") << chart600
        << QStringList{"one-dimensional", "Tab in", "Right", "Right", "Space", "End", "Left", "Home",
                       "Space", "Right", "Menu", "Tab out", "Shift+Tab in", "press 30 30", "Right",
                       "Очистить", "Shift+Tab in", "Right", "Точки", "Shift+Tab in", "Right"};
    QTest::newRow("keyboard, a grid") << chart600
        << QStringList{"two-dimensional", "Shift+Tab in", "Down", "Down", "Down", "Up", "End", "Down",
                       "Home", "Up", "Right", "Space", "Помощь Линии", "Shift+Tab in", "Down", "Space",
                       "resize 1100 650", "Shift+Tab in", "Right"};
    QTest::newRow("keyboard, no exercise") << chart600
        << QStringList{"Tab in", "Right", "Space", "Menu", "Tab out", "Shift+Tab in", "press 0 0", "Right"};
    // The chart box leaves most of the printed lines in view.
    const QStringList printing{"Массив1", "right 0 0", "MIN", "MAX", "Массив2", "right 0 0", "MAX", "MIN",
                               "resize 700 700", "MAX", "Очистить", "Массив1"};
    QTest::newRow("printing, a narrow window") << QSize(520, 700) << printing;
    // So large that the chart keeps only its drawn tiles.
    QTest::newRow("mouse, a large window") << QSize(2400, 1300)
        << QStringList{"Массив2", "press 10 10", "Помощь Линии", "right 0 0", "Проверка", "MIN", "Очистить",
                       "Точки", "resize 2300 1400", "Массив1", "Помощь Линии", "resize 900 600", "Точки",
                       "resize 2400 1300", "Массив2"};
    QTest::newRow("printing, a large tall window") << QSize(1800, 2000) << printing;
    // Sizes that no tile or pixel ratio divides.
    QTest::newRow("mouse, an odd size") << QSize(1003, 611)
        << QStringList{"Массив2", "press 10 10", "Помощь Линии", "right 0 0", "Проверка", "MIN", "resize 1237 709",
                       "Массив1", "Помощь Линии", "press -60 20", "resize 911 587", "Точки"};
    QTest::newRow("printing, an odd narrow window") << QSize(517, 703) << printing;
    QTest::newRow("by touch") << chart600
        << QStringList{"tap Массив1", "tap 20 20", "one-dimensional", "slide -60 40 -20 -80", "hold 0 0", "tap Проверка",
                       "tap MIN", "tap MAX", "tap Помощь Линии", "tap Очистить", "tap Точки", "tap Массив2",
                       "tap 10 10", "slide 10 10 90 -90", "hold -50 50", "tap Проверка", "tap MAX"};
    QTest::newRow("by pen") << chart600
        << QStringList{"pen Массив2", "pen 20 20", "two-dimensional", "pen hold 0 0", "pen Проверка", "pen MIN",
                       "pen Помощь Линии", "pen Очистить", "pen Точки", "pen Массив1", "pen -40 -80", "pen hold 5 5"};
}

// After each step the screen shows what a full redraw of the state shows:
// no part left stale, none left out.
void ScreenTest::everyStepReachesTheScreen()
{
    QFETCH(QSize, size);
    QFETCH(QStringList, steps);
    TestForm form;
    showAt(form, size.width(), size.height());
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    QVERIFY(screenShowsTheDrawing(form));
    for (const QString &step : steps) {
        take(form, step);
        QVERIFY2(screenShowsTheDrawing(form), qPrintable("after " + step));
    }
}

// Lines printed at a narrow width, then more once the window is wider,
// show as the same lines printed in a window that was wide all along.
void ScreenTest::printingGoesOnAfterTheWindowGrows()
{
    TestForm grown, wide;
    showAt(grown, 370, 700);
    showAt(wide, 1000, 700);
    for (TestForm *form : {&grown, &wide}) {
        click(form->Command2);
        if (form == &grown) {
            form->Me.widget()->resize(1000, 700);
            QCoreApplication::processEvents();
        }
        form->Command6_Click();
        form->Command5_Click();
        QVERIFY(screenShowsTheDrawing(*form));
    }
    QCOMPARE(windowImage(grown), windowImage(wide));
}

// A window whose whole drawing is one printed number, in one tile, keeps it
// across a resize and prints on after it, as a window never resized does.
void ScreenTest::onePrintedTileSurvivesAResize()
{
    // As narrow as the window goes: the chart box has no room and leaves
    // the printed number in view.
    TestForm resized, still;
    showAt(resized, 360, 600);
    showAt(still, 360, 700);
    for (TestForm *form : {&resized, &still}) {
        form->Me.Print({7}, platform::StayOnLine);
        QVERIFY(screenShowsTheDrawing(*form));
    }
    const QImage number = windowImage(resized).copy(0, 0, 32, 32);
    QVERIFY(inkBetween(number, QPoint(0, 0), QPoint(31, 31), windowBackground(resized)));
    resized.Me.widget()->resize(360, 700);
    QVERIFY(screenShowsTheDrawing(resized));
    QCOMPARE(windowImage(resized).copy(0, 0, 32, 32), number);
    for (TestForm *form : {&resized, &still}) {
        form->Me.Print({-8});
        QVERIFY(screenShowsTheDrawing(*form));
    }
    QCOMPARE(windowImage(resized), windowImage(still));
}

void ScreenTest::ringShowsOnlyAfterKeys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("slot"); // where the cursor is then
    QTest::addColumn<bool>("shown");
    QTest::newRow("Tab in") << QStringList{"Tab in", "Right"} << 2 << true;
    QTest::newRow("Shift+Tab in") << QStringList{"Shift+Tab in", "Right"} << 2 << true;
    QTest::newRow("keys, then a mouse press") << QStringList{"Tab in", "Right", "press 30 30"} << 2 << false;
    QTest::newRow("a mouse press, then a key") << QStringList{"press 30 30", "Right", "Right"} << 3 << true;
    QTest::newRow("the focus leaves") << QStringList{"Tab in", "Right", "Tab out"} << 2 << false;
    QTest::newRow("and comes back") << QStringList{"Tab in", "Right", "Tab out", "Shift+Tab in"} << 2 << true;
    QTest::newRow("the mouse alone") << QStringList{"press 30 30", "press -80 -80"} << 1 << false;
    QTest::newRow("keys, then a tap") << QStringList{"Tab in", "Right", "tap 30 30"} << 2 << false;
    QTest::newRow("keys, then a long press") << QStringList{"Tab in", "Right", "hold 30 30"} << 2 << false;
    QTest::newRow("keys, then the pen") << QStringList{"Tab in", "Right", "pen 30 30"} << 2 << false;
    QTest::newRow("a tap, then a key") << QStringList{"tap 30 30", "Right", "Right"} << 3 << true;
}

// The ring round the cursor's point shows once a key is used on the chart,
// never after a click, and goes with the focus.
void ScreenTest::ringShowsOnlyAfterKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(int, slot);
    QFETCH(bool, shown);
    TestForm form;
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    oneDimensional(form);
    for (const QString &step : steps)
        take(form, step);
    QVERIFY(screenShowsTheDrawing(form));
    const QImage chart = chartImage(form);
    const QPoint centre = chartPixel(form, oneDimX(slot), form.arr1(slot));
    int black = 0;
    for (const QPoint band : {QPoint(6, 0), QPoint(-6, 0), QPoint(0, 6), QPoint(0, -6)})
        black += (chart.pixel(centre + band) & 0xFFFFFF) == ::black;
    QCOMPARE(black, shown ? 4 : 0);
}

QTEST_MAIN(ScreenTest)
#include "tst_screen.moc"
