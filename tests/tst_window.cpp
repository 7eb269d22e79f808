// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the window: its design, layout at every shape, axes and repaints.

#include "chart.h"

#include <QAccessible>
#include <QCheckBox>
#include <QScreen>

#include <functional>

namespace {
// The labels' column, 5400 twips wide, and Label2, 8500 twips above the
// bottom, fit in no smaller a client area.
const QSize smallest(360, 567);
} // namespace

// Checks the form from outside, by showing it at a given size and then reading widget geometry,
// captions and rendered pixels. Each test builds its own TestForm, so nothing drawn or clicked in
// one test reaches the next, and the form must be shown before anything is measured. Slots ending
// in _data fill a table, and the slot of the same name runs once per row and fetches the columns
// by name. The geometry tests work in twips and pixels, while the drawing tests turn chart
// coordinates into pixels through chartPixel and chartColor.
class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    void controlsFollowTheClientArea_data();
    void controlsFollowTheClientArea();
    void chartBoxLeavesEveryControlInView_data();
    void chartBoxLeavesEveryControlInView();
    void startsWithTheDesign();
    void everyControlIsNamedAndInTabOrder();
    void wholeChartRangeIsInView();
    void axesAndTicks_data();
    void axesAndTicks();
    void labelsAtTheirAnchors_data();
    void labelsAtTheirAnchors();
    void nothingPrintedAtZero();
    void resizeRedrawsBareAxes();
    void drawingSurvivesRepaint();
    void screenShowsWhatIsDrawn();
};

// The last row asks for less height than the smallest client area: 700x500 becomes 700x567, so the
// expected positions follow the enlarged client and not the requested size.
void WindowTest::controlsFollowTheClientArea_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("design size") << 988 << 583;
    QTest::newRow("grown") << 1500 << 900;
    QTest::newRow("shrunk below the design") << 700 << 500;
}

void WindowTest::controlsFollowTheClientArea()
{
    QFETCH(int, width);
    QFETCH(int, height);
    TestForm form;
    showAt(form, width, height);
    const QSize client = form.Me.widget()->size();
    // expandedTo takes the larger value of each dimension separately, so a window too small in one
    // direction keeps its requested size in the other.
    QCOMPARE(client, QSize(width, height).expandedTo(smallest));
    // One pixel is 15 twips, so the 988x583 client is 14820 by 8745 twips.
    const int SW = client.width() * 15, SH = client.height() * 15;
    // Each row gives the distance in twips from the client's right and bottom edges to the
    // control's top left corner. Controls are held by reference, so the live ones are measured.
    const struct {
        const platform::Control &control;
        int right, bottom;
    } anchored[] = {
        {form.Command1, 1600, 750}, {form.Command2, 3600, 750},  {form.Command3, 1600, 3000},
        {form.Command4, 1600, 3700}, {form.Command5, 1600, 1550}, {form.Command6, 3600, 1550},
        {form.Command7, 1600, 4400}, {form.Check1, 3600, 3000},   {form.Label1, 5400, 6000},
        {form.Label2, 5400, 8500},   {form.Label3, 3800, 2350},   {form.Image1, 5400, 5300},
        {form.Image2, 5400, 5300},
    };
    for (const auto &a : anchored) {
        QCOMPARE(a.control.left(), SW - a.right);
        QCOMPARE(a.control.top(), SH - a.bottom);
        // The twips stay exact while the widget lands on a whole pixel. At 988 wide, Command1 has
        // left 14820 - 1600 = 13220, and 13220 / 15 = 881.33 puts it at pixel 881.
        QCOMPARE(a.control.widget()->pos(), QPoint(qRound((SW - a.right) / 15.0), qRound((SH - a.bottom) / 15.0)));
    }
    // These two sizes are the same in every row: the window's size moves the controls but doesn't
    // stretch them. 1455 twips are 97 pixels and 2175 are 145.
    QCOMPARE(form.Command1.width(), 1455);
    QCOMPARE(form.Label2.height(), 2175);
    // 360 pixels are the labels' column. 988x583 gives min(583, 628) = 583, bound by the height;
    // 700x567 gives min(567, 340) = 340, bound by the width.
    const int side = std::min(client.height(), std::max(client.width() - 360, 0));
    QCOMPARE(form.Picture1.widget()->geometry(), QRect(0, 0, side, side));
    QCOMPARE(form.Picture1.width(), side * 15);
}

// The rows cover both limits on the box and its vanishing: 1080x1920 gives a side of 720 set by
// the width, 361x600 gives 1, and 360x567 gives 0. The last two rows are enlarged to 360x600 and
// 600x567, for sides of 0 and 240.
void WindowTest::chartBoxLeavesEveryControlInView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("design size") << QSize(988, 583);
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("portrait 1080x1920") << QSize(1080, 1920);
    QTest::newRow("700x600") << QSize(700, 600);
    QTest::newRow("500x600") << QSize(500, 600);
    QTest::newRow("361x600, one pixel of chart") << QSize(361, 600);
    QTest::newRow("at the smallest, no room for a chart") << QSize(360, 567);
    QTest::newRow("100x600, held at the smallest width") << QSize(100, 600);
    QTest::newRow("600x100, held at the smallest height") << QSize(600, 100);
}

// The chart box is the largest square that fits both the client height and
// the room left of the labels' column, and covers no other control.
void WindowTest::chartBoxLeavesEveryControlInView()
{
    QFETCH(QSize, size);
    TestForm form;
    showAt(form, size.width(), size.height());
    const QRect client = form.Me.widget()->rect();
    QCOMPARE(client.size(), size.expandedTo(smallest));
    const int side = std::min(client.height(), std::max(client.width() - 360, 0));
    const QRect box = form.Picture1.widget()->geometry();
    QCOMPARE(box, QRect(0, 0, side, side));
    // Picture1 is left out because it is the box the others are tested against. Controls hidden at
    // the start are included, since they have a geometry too and must not overlap the chart once
    // shown.
    const platform::Control *others[] = {&form.Command1, &form.Command2, &form.Command3, &form.Command4,
                                         &form.Command5, &form.Command6, &form.Command7, &form.Check1,
                                         &form.Label1,   &form.Label2,   &form.Label3,   &form.Image1,
                                         &form.Image2};
    for (const platform::Control *control : others) {
        QVERIFY2(!box.intersects(control->widget()->geometry()), control->widget()->metaObject()->className());
        QVERIFY2(client.contains(control->widget()->geometry()), control->widget()->metaObject()->className());
    }
    // With a side of 0 the box has no pixels for a corner to fall on, so the check is skipped for
    // those rows.
    for (const QPointF corner : {QPointF(-100, -99.5), QPointF(99.5, 100), QPointF(-100, 100), QPointF(99.5, -99.5)})
        QVERIFY(side == 0 || client.contains(form.Picture1.widget()->mapTo(form.Me.widget(),
                                                                           chartPixel(form, corner.x(), corner.y()))));
}

void WindowTest::startsWithTheDesign()
{
    TestForm form;
    showAt(form, 988, 583);
    QCOMPARE(form.Me.widget()->windowTitle(), QStringLiteral("Form1"));
    const platform::Control *hidden[] = {&form.Label3, &form.Command5, &form.Command6, &form.Image1, &form.Image2};
    for (const platform::Control *control : hidden)
        QVERIFY(!control->widget()->isVisible());
    const struct {
        const platform::Control &control;
        const char *caption;
    } shown[] = {
        {form.Command1, "Массив1"}, {form.Command2, "Массив2"}, {form.Command3, "Очистить"},
        {form.Command4, "Точки"},   {form.Command7, "Вопросы"}, {form.Check1, "Помощь Линии"},
        {form.Label1, "Label1"},    {form.Label2, "Label2"},
    };
    for (const auto &s : shown) {
        QVERIFY(s.control.widget()->isVisible());
        // The literal is wrapped in std::string so that the text is compared, not a pointer, and
        // both sides have one type.
        QCOMPARE(s.control.caption(), std::string(s.caption));
        QVERIFY(s.control.widget()->font().bold());
    }
    QCOMPARE(form.Check1.value(), 0);
    // Masking with 0xFFFFFF drops the alpha byte, leaving only red, green and blue to compare with
    // white.
    QCOMPARE(form.Label2.widget()->grab().toImage().pixel(300, 100) & 0xFFFFFF, 0xFFFFFFu);
    QCOMPARE(form.oneDim, False);
    QCOMPARE(form.twoDim, False);
    QCOMPARE(form.correct, 0.0);
    QCOMPARE(form.errors, Integer(0));
}

void WindowTest::everyControlIsNamedAndInTabOrder()
{
    TestForm form;
    showAt(form, 988, 583);
    const platform::Control *all[] = {&form.Command1, &form.Command2, &form.Command3, &form.Command4, &form.Command5,
                                      &form.Command6, &form.Command7, &form.Check1,   &form.Label1,   &form.Label2,
                                      &form.Label3,   &form.Picture1, &form.Image1,   &form.Image2};
    for (const platform::Control *control : all) {
        // The query can return null. QVERIFY then leaves the test at once, so the next line never
        // dereferences a null interface.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control->widget());
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), control->widget()->metaObject()->className());
    }
    QVERIFY(!QAccessible::queryAccessibleInterface(form.Picture1.widget())->text(QAccessible::Description).isEmpty());
    // The design's tab order, with the chart box first; "Проверка" takes its
    // place in it while it is shown.
    const platform::Control *order[] = {&form.Picture1, &form.Command1, &form.Command2, &form.Command3,
                                        &form.Check1,   &form.Command4, &form.Command5, &form.Command6,
                                        &form.Label3,   &form.Command7};
    // Steps along Qt's focus chain, which is a ring that also holds widgets Tab doesn't stop at;
    // those are skipped. Only the focus policy is looked at, not visibility, so hidden controls
    // such as Command5 and Label3 still count as stops.
    const auto nextTabStop = [](QWidget *widget) {
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    // Compares each neighbouring pair, nine for the ten controls. The step from the last back to
    // the first is not checked.
    for (size_t k = 0; k + 1 < std::size(order); ++k)
        QCOMPARE(nextTabStop(order[k]->widget()), order[k + 1]->widget());
}

void WindowTest::wholeChartRangeIsInView()
{
    TestForm form;
    showAt(form, 988, 583);
    const QRect client = form.Me.widget()->rect();
    const QWidget *box = form.Picture1.widget();
    for (const QPointF corner : {QPointF(-100, -99.5), QPointF(99.5, 100), QPointF(-100, 100), QPointF(99.5, -99.5)})
        QVERIFY(client.contains(box->mapTo(form.Me.widget(), chartPixel(form, corner.x(), corner.y()))));
}

// A false in the last column demands pure white, not just any colour but black. Probing at 4 units
// from the axis tells the tick lengths apart: the long tick at 40 reaches 5 and is hit, the short
// one at 98 ends at 2 and is missed.
void WindowTest::axesAndTicks_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("black");
    QTest::newRow("x axis left") << -99.0 << 0.0 << true;
    QTest::newRow("x axis right") << 99.0 << 0.0 << true;
    QTest::newRow("y axis bottom") << 0.0 << -99.0 << true;
    QTest::newRow("y axis top") << 0.0 << 99.0 << true;
    QTest::newRow("short x tick at -98") << -98.0 << 1.0 << true;
    QTest::newRow("short x tick at 98 stops at 2") << 98.0 << 4.0 << false;
    QTest::newRow("long x tick at 40 reaches 5") << 40.0 << 4.0 << true;
    QTest::newRow("long x tick at -100") << -100.0 << 4.0 << true;
    QTest::newRow("no tick between ticks") << 41.0 << 1.0 << false;
    QTest::newRow("x ticks point up, not down") << 40.0 << -1.0 << false;
    QTest::newRow("short y tick at 2") << -1.0 << 2.0 << true;
    QTest::newRow("short y tick at -62 stops at -2") << -4.0 << -62.0 << false;
    QTest::newRow("long y tick at -70 reaches -5") << -4.0 << -70.0 << true;
    QTest::newRow("long y tick at 0 runs along the x axis") << -4.0 << 0.0 << true;
    QTest::newRow("long x tick at 0 runs up the y axis") << 0.0 << 4.0 << true;
    QTest::newRow("y ticks point left, not right") << 1.0 << 30.0 << false;
    QTest::newRow("empty quadrant") << 50.0 << 50.0 << false;
}

void WindowTest::axesAndTicks()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, black);
    TestForm form;
    showChart600(form);
    QCOMPARE(chartColor(form, x, y), black ? 0u : 0xFFFFFFu);
}

// Anchors are the top left corners of the texts, offset from the value they label: an x label for
// v sits at (v - 5, -5), so 30 is at 25, and a y label at (-15, v + 5), so 50 is at 55.
void WindowTest::labelsAtTheirAnchors_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("x label 30") << 25.0 << -5.0;
    QTest::newRow("x label -60") << -65.0 << -5.0;
    QTest::newRow("x label 90") << 85.0 << -5.0;
    QTest::newRow("y label 50") << -15.0 << 55.0;
    QTest::newRow("y label -80") << -15.0 << -75.0;
}

// Ink lies right of and below each anchor, within a text line, and none left of or above it.
void WindowTest::labelsAtTheirAnchors()
{
    QFETCH(double, x);
    QFETCH(double, y);
    TestForm form;
    showChart600(form);
    const QImage chart = chartImage(form);
    // Chart y grows upward, so y - 5 is lower on the screen. For the x label 30 this searches from
    // (25, -5) to (34, -10).
    QVERIFY(inkBetween(chart, chartPixel(form, x, y), chartPixel(form, x + 9, y - 5)));
    // The two empty strips stop 0.3 to 0.4 units short of the anchor, which leaves room for pixel
    // rounding at the text's edge.
    QVERIFY(!inkBetween(chart, chartPixel(form, x - 2.5, y + 0.3), chartPixel(form, x - 0.4, y - 5)));
    QVERIFY(!inkBetween(chart, chartPixel(form, x, y + 2.5), chartPixel(form, x + 9, y + 0.4)));
}

void WindowTest::nothingPrintedAtZero()
{
    TestForm form;
    showChart600(form);
    const QImage chart = chartImage(form);
    // Where the digit of each label of 0 would stand, clear of the ticks around it.
    QVERIFY(!inkBetween(chart, chartPixel(form, -4.5, -5.5), chartPixel(form, -2.5, -9)));
    // The strip ends at x = -10.5, before the long x tick at -10, and at y = 2.5, above the short
    // ticks that reach 2. A wider one would find tick ink and fail without any label.
    QVERIFY(!inkBetween(chart, chartPixel(form, -13.5, 4.5), chartPixel(form, -10.5, 2.5)));
    // The same places for 10 do hold ink.
    QVERIFY(inkBetween(chart, chartPixel(form, 5.5, -5.5), chartPixel(form, 12, -9)));
    // Finding ink here shows that the probes are aimed at the right spots, so the empty results
    // above mean a missing label and not a misplaced search.
    QVERIFY(inkBetween(chart, chartPixel(form, -13.5, 14.5), chartPixel(form, -7, 12.5)));
}

void WindowTest::resizeRedrawsBareAxes()
{
    TestForm form;
    showChart600(form);
    // The wide pen makes a dot that is sure to cover the probed pixel. Seeing it red before the
    // resize is what gives its later absence meaning.
    form.Picture1.setDrawWidth(4);
    form.Picture1.PSet(50, 50, platform::Red);
    form.Picture1.setDrawWidth(1);
    QCOMPARE(chartColor(form, 50, 50), 0xFF0000u);
    form.Me.widget()->resize(1200, 750);
    // Layout may follow the resize only after events are handled, so this keeps the event loop
    // running until the width arrives or the wait times out. The side is min(750, 1200 - 360) =
    // 750.
    QTRY_COMPARE(form.Picture1.widget()->width(), 750);
    QCOMPARE(chartColor(form, 50, 50), 0xFFFFFFu);
    QCOMPARE(chartColor(form, 99, 0), 0u);
    QCOMPARE(form.curX, 102.0);
    QCOMPARE(form.Picture1.fontSize(), 10.0);
}

void WindowTest::drawingSurvivesRepaint()
{
    TestForm form;
    showChart600(form);
    form.Picture1.PSet(33, 66, platform::Blue);
    const QImage before = chartImage(form);
    // Hiding and showing the box, then repainting the window at once, makes the widget paint again
    // from whatever it has kept of the drawing.
    form.Picture1.widget()->hide();
    form.Picture1.widget()->show();
    form.Me.widget()->repaint();
    QCOMPARE(chartImage(form), before);
    // Equal images alone would also pass if the point had never been drawn, so its colour is
    // checked as well.
    QCOMPARE(chartColor(form, 33, 66), qRgb(0, 0, 255) & 0xFFFFFFu);
}

// What reaches the screen is only what was updated; it must match a full redraw.
void WindowTest::screenShowsWhatIsDrawn()
{
    TestForm form;
    showChart600(form);
    QWidget *window = form.Me.widget();
    // Compares the pixels already on the screen with a fresh rendering of the window. Events are
    // processed twice because handling the first batch can post further updates. Both images are
    // converted to one format, since QImage equality depends on it.
    const auto settled = [&] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QImage screen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // The offscreen screen grabs as many device pixels as the window has
        // logical ones: at a higher pixel density, its top left part.
        const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return screen == drawn.copy(screen.rect());
    };
    // Checked once before any step, so that a later mismatch comes from a step and not from the
    // first showing.
    QVERIFY(settled());
    // The steps run in this order on one form and build on each other's state. Command6 starts
    // hidden, so its handler is called directly rather than through a click.
    const std::function<void()> steps[] = {
        [&] { click(form.Command1); },
        [&] { pressChart(form, 20, 20); },
        [&] { click(form.Check1); },
        [&] { click(form.Command2); },
        [&] { form.Command6_Click(); },
        [&] { click(form.Command3); },
        [&] { window->resize(900, 500); },
        [&] { click(form.Command4); },
    };
    for (const auto &step : steps) {
        step();
        QVERIFY(settled());
    }
}

// Supplies main with a QApplication, which widgets need, and runs the private slots. The moc
// output is included below because Q_OBJECT stands in a source file, and it has to come after the
// class definition.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
