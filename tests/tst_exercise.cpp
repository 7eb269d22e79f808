// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of creating an exercise: its values, print-out, plot and expected answers.

#include "chart.h"

#include "platform/drawing/color.h"

#include <QFontMetricsF>

#include <cmath>

// Makes exercises with the two creation buttons, or loads chosen values through helpers, and
// checks the numbers, texts, print-out, plot and expected answers that follow. Tests that create
// by button mostly fix the seed of the form's random source first, so that a failure can be
// repeated. Slots count from 1, and a grid's slots run along its first index before its second.
// Searching and plotting both move the form's pos, so the order of calls matters where pos is
// checked.
class ExerciseTest : public QObject
{
    Q_OBJECT

private slots:
    void valuesStayInRange_data();
    void valuesStayInRange();
    void creationSetsTheScene_data();
    void creationSetsTheScene();
    void onlyMassiv1ResetsTheCounts();
    void lastOccurrenceWins_data();
    void lastOccurrenceWins();
    void gridFlattensInPrintingOrder();
    void creationPlotsInTheStatesColour_data();
    void creationPlotsInTheStatesColour();
    void pointsAtTheirSlots();
    void helpLines_data();
    void helpLines();
};

void ExerciseTest::valuesStayInRange_data()
{
    QTest::addColumn<bool>("twoDimensional");
    QTest::addColumn<float>("lowest");
    QTest::newRow("Массив1") << false << -99.0f;
    QTest::newRow("Массив2") << true << -89.0f;
}

void ExerciseTest::valuesStayInRange()
{
    QFETCH(bool, twoDimensional);
    QFETCH(float, lowest);
    TestForm form;
    showAt(form, 988, 583);
    // Both start outside the range of values, so the first value replaces each.
    float seen_min = 1000, seen_max = -1000;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        form.random.fix(seed);
        click(twoDimensional ? form.Command2 : form.Command1);
        const int count = twoDimensional ? 100 : 10;
        for (int s = 1; s <= count; ++s) {
            // Turns a slot back into grid indices: slot 13 gives 12 % 10 + 1 = 3 and 12 / 10 + 1 =
            // 2, which is arr2(3, 2).
            const float v = twoDimensional ? form.arr2((s - 1) % 10 + 1, (s - 1) / 10 + 1) : form.arr1(s);
            QVERIFY2(v <= 100 && v >= lowest && v == std::floor(v), qPrintable(QString("seed %1 slot %2: %3").arg(seed).arg(s).arg(v)));
            seen_min = std::min(seen_min, v);
            seen_max = std::max(seen_max, v);
        }
        // The limits fit the range of values: the largest spread less the largest shift is 100 for
        // both kinds (199 - 99 and 189 - 89), and the largest shift negated is the lowest value.
        QVERIFY(form.spread >= 10 && form.spread <= (twoDimensional ? 189 : 199));
        QVERIFY(form.shift >= 10 && form.shift <= (twoDimensional ? 89 : 99));
    }
    // The range is reached, not merely respected.
    QVERIFY(seen_max == 100);
    // The low end need only come within five, -94 or -84, as the exact lowest value may not turn
    // up in 400 seeds.
    QVERIFY(seen_min <= lowest + 5);
}

void ExerciseTest::creationSetsTheScene_data()
{
    QTest::addColumn<bool>("twoDimensional");
    QTest::addColumn<QString>("task");
    QTest::addColumn<int>("printedLines");
    QTest::newRow("Массив1") << false << "Локализация одномерного массива.  Укажите min и max мышкой" << 1;
    QTest::newRow("Массив2") << true << "Локализация двумерного массива.  Укажите min и max мышкой" << 10;
}

void ExerciseTest::creationSetsTheScene()
{
    QFETCH(bool, twoDimensional);
    QFETCH(QString, task);
    QFETCH(int, printedLines);
    TestForm form;
    showAt(form, 988, 583);
    // Sets the scene as an earlier exercise could leave it, so that the checks show what creation
    // resets and not how a new form starts.
    form.Me.Print({"left from before"});
    form.Label3.setVisible(true);
    form.Command5.setVisible(true);
    form.Command6.setVisible(true);
    form.Image2.setVisible(true);
    form.Label2.setCaption("Ошибка");
    click(twoDimensional ? form.Command2 : form.Command1);

    QCOMPARE(QString::fromStdString(form.Label1.caption()), task);
    QCOMPARE(form.Label2.caption(), std::string());
    QVERIFY(!form.Label3.isVisible() && !form.Command5.isVisible() && !form.Command6.isVisible());
    // Image2 is the exception among the controls shown above: creation leaves it visible.
    QVERIFY(form.Image2.isVisible());
    QCOMPARE(form.oneDim, twoDimensional ? False : True);
    QCOMPARE(form.twoDim, twoDimensional ? True : False);
    QCOMPARE(form.markMin, False);
    QCOMPARE(form.markMax, True);
    // The search for the maximum comes last in creation, so its flag and its slot are the ones
    // left standing.
    QCOMPARE(form.pos, form.imax);
    // The old text is gone; the values stand in their lines from the top left corner.
    const double line = QFontMetricsF(form.Me.widget()->font()).height();
    QCOMPARE(form.Me.currentX(), 0.0);
    // The print position counts 15 units to a pixel: ten lines of 16 pixels would end at 2400.
    QCOMPARE(form.Me.currentY(), printedLines * line * 15);
    const QImage window = windowImage(form);
    const QRgb background = windowBackground(form);
    // Ink in the last expected line and none in the line after it together fix the number of
    // lines. The one-pixel margins keep a shared edge row out of both.
    QVERIFY(inkBetween(window, {0, int((printedLines - 1) * line)}, {300, int(printedLines * line) - 1}, background));
    QVERIFY(!inkBetween(window, {0, int(printedLines * line) + 1}, {600, int((printedLines + 1) * line)}, background));
}

void ExerciseTest::onlyMassiv1ResetsTheCounts()
{
    TestForm form;
    showAt(form, 988, 583);
    form.correct = 1;
    form.errors = 3;
    // The grid button goes first. After the other one the counts would be zero, and nothing would
    // show that this one keeps them.
    click(form.Command2);
    QCOMPARE(form.correct, 1.0);
    QCOMPARE(form.errors, Integer(3));
    click(form.Command1);
    QCOMPARE(form.correct, 0.0);
    QCOMPARE(form.errors, Integer(0));
}

void ExerciseTest::lastOccurrenceWins_data()
{
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<double>("vmin");
    QTest::addColumn<double>("imin");
    QTest::addColumn<double>("vmax");
    QTest::addColumn<double>("imax");
    QTest::newRow("equal minima in slots 3 and 7") << QList<float>{5, 9, -40, 12, 30, 8, -40, 1, 2, 3} << -40.0 << 7.0
                                                   << 30.0 << 5.0;
    QTest::newRow("equal maxima in slots 1 and 4") << QList<float>{77, 9, -4, 77, 30, 8, -40, 1, 2, 3} << -40.0 << 7.0
                                                   << 77.0 << 4.0;
    // The minimum is in the first slot and the maximum in the last, so a search that skipped
    // either end would miss one of them.
    QTest::newRow("extremes in the first slot") << QList<float>{-90, 9, -4, 7, 30, 8, -40, 1, 2, 95} << -90.0 << 1.0
                                                << 95.0 << 10.0;
    // With ten times 13 both searches run on to slot 10, so one slot can be the answer to both.
    QTest::newRow("all equal") << QList<float>(10, 13) << 13.0 << 10.0 << 13.0 << 10.0;
}

void ExerciseTest::lastOccurrenceWins()
{
    QFETCH(QList<float>, values);
    TestForm form;
    showChart600(form);
    for (int s = 1; s <= 10; ++s)
        form.arr1(s) = values[s - 1];
    // Set by hand because the values went straight into arr1 and no creation button was clicked.
    form.oneDim = True;
    form.мин();
    QCOMPARE(form.markMin, True);
    QCOMPARE(form.markMax, False);
    QTEST(form.vmin, "vmin");
    QTEST(form.imin, "imin");
    // Has to be checked before the next search, which moves pos to its own result.
    QCOMPARE(form.pos, form.imin);
    form.макс();
    QCOMPARE(form.markMax, True);
    QCOMPARE(form.markMin, False);
    QTEST(form.vmax, "vmax");
    QTEST(form.imax, "imax");
    QCOMPARE(form.pos, form.imax);
}

void ExerciseTest::gridFlattensInPrintingOrder()
{
    TestForm form;
    showChart600(form);
    // Equal extremes at (3, 2) and (5, 7): slots 13 and 65; the later one wins.
    useGrid(form, [](int i, int j) -> float {
        if ((i == 3 && j == 2) || (i == 5 && j == 7))
            return -80;
        // These are slots 9 and 92, so the maximum is expected at 92.
        if ((i == 9 && j == 1) || (i == 2 && j == 10))
            return 90;
        // The other values lie between 2 and 20, well away from both extremes.
        return float(i + j);
    });
    // arr1 also holds the grid laid flat, which is what lets the tests below read a grid's points
    // from arr1 by slot.
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(form.arr1(10 * (j - 1) + i), form.arr2(i, j));
    QCOMPARE(form.imin, 65.0);
    QCOMPARE(form.vmin, -80.0);
    QCOMPARE(form.imax, 92.0);
    QCOMPARE(form.vmax, 90.0);
    form.Graf();
    // Plotting moves pos to the last slot, so it no longer tells where the maximum is.
    QCOMPARE(form.pos, 100.0);
}

// The colour that the state says the last plot was drawn in.
static QRgb plotColour(const Form1 &form)
{
    // The recorded number can go up to 99999999, beyond the 16777215 of a 24-bit colour, so it
    // can't be compared with a pixel as it stands. It passes through the program's own
    // conversions; a match shows that plot and state agree, not that the conversions are right.
    return platform::shownRgb(platform::visibleOnWhite(platform::Color(form.pointColor)));
}

void ExerciseTest::creationPlotsInTheStatesColour_data()
{
    QTest::addColumn<bool>("twoDimensional");
    QTest::newRow("Массив1") << false;
    QTest::newRow("Массив2") << true;
}

// Every point of a new exercise stands at its slot, in the colour of the
// plot that the state records; the same seed makes the same exercise.
void ExerciseTest::creationPlotsInTheStatesColour()
{
    QFETCH(bool, twoDimensional);
    TestForm form;
    showChart600(form);
    for (std::uint32_t seed : {3u, 77u, 1234u}) {
        form.random.fix(seed);
        click(twoDimensional ? form.Command2 : form.Command1);
        const double colour = form.pointColor;
        QVERIFY(colour >= 0 && colour < 100000000 && colour == std::floor(colour));
        const int count = twoDimensional ? 100 : 10;
        // In two dimensions a neighbour's dot may cover part of a point, never its centre column's top.
        for (int s = 1; s <= count; ++s)
            QCOMPARE(chartColor(form, twoDimensional ? twoDimX(s) : oneDimX(s), form.arr1(s)), plotColour(form));
        // The seed is not fixed again, yet the colour must repeat: a fixed seed has to start the
        // next creation afresh too.
        click(twoDimensional ? form.Command2 : form.Command1);
        QCOMPARE(form.pointColor, colour);
    }
}

void ExerciseTest::pointsAtTheirSlots()
{
    TestForm form;
    showChart600(form);
    useValues(form, {50, -60, 70, -80, 90, -20, 30, -40, 10, 66});
    const QImage chart = chartImage(form);
    // The first point gives the colour for the rest. The mask drops the alpha byte, which would
    // spoil the comparison with plain RGB numbers.
    const QRgb colour = chart.pixel(chartPixel(form, -100, 50)) & 0xFFFFFF;
    QVERIFY(colour != 0xFFFFFF);
    for (int s = 1; s <= 10; ++s) {
        QCOMPARE(chart.pixel(chartPixel(form, oneDimX(s), form.arr1(s))) & 0xFFFFFF, colour);
        // A dot four pixels across, so two units away nothing is drawn.
        QCOMPARE(chart.pixel(chartPixel(form, oneDimX(s) + 2, form.arr1(s))) & 0xFFFFFF, 0xFFFFFFu);
    }
    QCOMPARE(form.Picture1.drawWidth(), 1);
}

void ExerciseTest::helpLines_data()
{
    QTest::addColumn<bool>("twoDimensional");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("10 points, ticked: 9 lines") << false << true;
    QTest::newRow("10 points, unticked: none") << false << false;
    QTest::newRow("100 points, ticked: 99 lines") << true << true;
    QTest::newRow("100 points, unticked: none") << true << false;
}

// Values alternate between 50 and 70, so every line passes 60 between its points.
void ExerciseTest::helpLines()
{
    QFETCH(bool, twoDimensional);
    QFETCH(bool, ticked);
    TestForm form;
    showChart600(form);
    // Odd columns are 70 and even ones 50. A row ends at 50 and the next begins at 70, so the
    // alternation holds across rows.
    if (twoDimensional)
        useGrid(form, [](int i, int) { return i % 2 ? 70.0f : 50.0f; });
    else
        useValues(form, {70, 50, 70, 50, 70, 50, 70, 50, 70, 50});
    if (ticked)
        click(form.Check1);
    QCOMPARE(form.Check1.value(), ticked ? 1 : 0);
    // Plots once more, so that the unticked rows, which had no click, go through the same drawing
    // as the ticked ones.
    form.Graf();
    const QImage chart = chartImage(form);
    const QRgb colour = chart.pixel(chartPixel(form, -100, 70)) & 0xFFFFFF;
    const int count = twoDimensional ? 100 : 10;
    for (int s = 1; s < count; ++s) {
        // Half the distance between slots: they lie 20 units apart with ten points and 2 with a
        // hundred. The first middle is thus at -90 or at -99.
        const double x = twoDimensional ? twoDimX(s) + 1 : oneDimX(s) + 10;
        // Leaves out just the grid's middles at -5, -3 and -1; with ten points the nearest ones
        // are -10 and 10.
        if (x >= -5 && x <= 0)
            continue; // the long tick of 60
        QCOMPARE(chart.pixel(chartPixel(form, x, 60)) & 0xFFFFFF, ticked ? colour : 0xFFFFFFu);
    }
    // Nothing leaves the last point.
    const double last = twoDimensional ? twoDimX(100) : oneDimX(10);
    // The area starts 1.5 units right of the last point, clear of its dot, and stops at 6, above
    // the axis at 0.
    QVERIFY(!inkBetween(chart, chartPixel(form, last + 1.5, 99), chartPixel(form, 99.7, 6)));
}

QTEST_MAIN(ExerciseTest)
#include "tst_exercise.moc"
