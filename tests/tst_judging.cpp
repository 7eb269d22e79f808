// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of judging presses on the chart and the score.

#include "chart.h"

#include <algorithm>

// Drives a whole form through mouse presses and button clicks and reads back what a pupil would
// see: pixels of the chart, captions, pictures and the two counts. Each test builds its own form,
// shows it with a chart of 600 pixels, gives it a row or a grid of numbers and then presses at
// places in chart units. A row closes at two correct or four wrong answers and then judges nothing
// more, while a grid goes on judging, so the order and number of presses decide what each check
// may expect.
class JudgingTest : public QObject
{
    Q_OBJECT

private slots:
    void pressNearAnExpectedPoint_data();
    void pressNearAnExpectedPoint();
    void seriesEndsAfterTwoCorrect();
    void seriesEndsAfterFourWrong();
    void rightPressShowsTheScoreAtAnyTime();
    void otherButtonsAreNeverJudged_data();
    void otherButtonsAreNeverJudged();
    void leftPressWithoutExerciseChangesNothing();
    void everyPointOfAnExtremeIsARightAnswer_data();
    void everyPointOfAnExtremeIsARightAnswer();
    void eachExtremeCountsOncePerSeries_data();
    void eachExtremeCountsOncePerSeries();
    void aNewGridHasItsExtremesToFindAgain();
    void missReplotsInANewColourAndKeepsMarks();
    void twoDimensionalSeriesNeverCloses();
    void countsCarryIntoMassiv2AndRestartWithMassiv1();
    void clearStartsAFreshSeriesOnTheSameExercise();
    void wrongCountStopsAtItsTop();
};

// Each direction is tried once on the border and once just beyond it, in a row and in a grid. The
// directions are shared out between the minimum and the maximum, so both extremes meet accepted
// and refused presses.
void JudgingTest::pressNearAnExpectedPoint_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<bool>("onMax");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("accepted");
    // Offsets in pixels from the expected point: three make one chart unit here.
    for (bool twoDim : {false, true}) {
        const char *kind = twoDim ? "2D" : "1D";
        QTest::addRow("%s on the minimum", kind) << twoDim << false << QPoint(0, 0) << true;
        QTest::addRow("%s on the maximum", kind) << twoDim << true << QPoint(0, 0) << true;
        QTest::addRow("%s one unit right", kind) << twoDim << false << QPoint(3, 0) << true;
        QTest::addRow("%s one unit left", kind) << twoDim << true << QPoint(-3, 0) << true;
        // Pixels count downwards while chart values grow upwards, so a negative y offset is a
        // press above the point.
        QTest::addRow("%s one unit up", kind) << twoDim << false << QPoint(0, -3) << true;
        QTest::addRow("%s one unit down", kind) << twoDim << true << QPoint(0, 3) << true;
        QTest::addRow("%s corner of the square", kind) << twoDim << false << QPoint(-3, -3) << true;
        // Four pixels are 4 / 3 = 1.33 units, the first whole pixel outside the square of one
        // unit.
        QTest::addRow("%s just beyond, right", kind) << twoDim << false << QPoint(4, 0) << false;
        QTest::addRow("%s just beyond, left", kind) << twoDim << true << QPoint(-4, 0) << false;
        QTest::addRow("%s just beyond, up", kind) << twoDim << true << QPoint(0, -4) << false;
        QTest::addRow("%s just beyond, down", kind) << twoDim << false << QPoint(0, 4) << false;
    }
}

void JudgingTest::pressNearAnExpectedPoint()
{
    QFETCH(bool, twoDim);
    QFETCH(bool, onMax);
    QFETCH(QPoint, offset);
    QFETCH(bool, accepted);
    TestForm form;
    showChart600(form);
    twoDim ? twoDimensional(form) : oneDimensional(form);
    const int slot = int(onMax ? form.imax : form.imin);
    // The offset is added after the conversion to pixels. Added in chart units it would be rounded
    // together with the point, and a press meant for the border could land one pixel off.
    const QPoint at = chartPixel(form, twoDim ? twoDimX(slot) : oneDimX(slot), onMax ? form.vmax : form.vmin) + offset;
    QTest::mouseClick(form.Picture1.widget(), Qt::LeftButton, {}, at);
    // The mask drops the alpha byte, so the pixel compares with a plain red, green and blue value.
    QCOMPARE(chartImage(form).pixel(at) & 0xFFFFFF, accepted ? red : blue);
    QCOMPARE(form.Label2.caption(), std::string(accepted ? "Верно" : "Ошибка"));
    QCOMPARE(form.correct, accepted ? 1.0 : 0.0);
    QCOMPARE(form.errors, Integer(accepted ? 0 : 1));
    QCOMPARE(form.Image1.isVisible(), accepted);
    QCOMPARE(form.Image2.isVisible(), !accepted);
    // One answer is below both limits, so the series is still open and "Проверка" must stay
    // hidden.
    QVERIFY(!form.Label3.isVisible());
    // Whatever width the mark was drawn with, the chart is back at 1 afterwards, so that later
    // drawing is not thickened by it.
    QCOMPARE(form.Picture1.drawWidth(), 1);
}

void JudgingTest::seriesEndsAfterTwoCorrect()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    // Slot 4 holds the minimum, -80, and slot 5 the maximum, 90. The second of the two presses
    // brings the count to the limit, and the score line takes the place of "Верно".
    pressChart(form, oneDimX(4), -80);
    pressChart(form, oneDimX(5), 90);
    QCOMPARE(form.correct, 2.0);
    QCOMPARE(form.Label2.caption(), scoreLine(2, 0));
    QVERIFY(form.Label3.isVisible());
    QVERIFY(form.Image1.isVisible());
    // Closed: a further press is not judged but writes the score again.
    const QRgb maxPoint = chartColor(form, oneDimX(5), 90);
    // Emptied first, so that the score line checked at the end must have been written by the
    // presses below and not left over from the closing one.
    form.Label2.setCaption("");
    // The first press is on slot 2, which holds -80 as well, and the second on an empty place. If
    // the second were judged, it would count an error and leave a blue mark at (50, 50).
    pressChart(form, oneDimX(2), -80);
    pressChart(form, 50, 50);
    QCOMPARE(form.correct, 2.0);
    QCOMPARE(form.errors, Integer(0));
    QCOMPARE(chartColor(form, oneDimX(5), 90), maxPoint);
    QCOMPARE(chartColor(form, 50, 50), 0xFFFFFFu);
    QCOMPARE(form.Label2.caption(), scoreLine(2, 0));
}

void JudgingTest::seriesEndsAfterFourWrong()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    // A correct answer comes first, to show that the four wrong ones are counted on their own: the
    // score ends at 1 and 4.
    pressChart(form, oneDimX(5), 90);
    for (int k = 1; k <= 3; ++k) {
        pressChart(form, 10 * k, 40);
        QCOMPARE(form.Label2.caption(), std::string("Ошибка"));
        QVERIFY(!form.Label3.isVisible());
    }
    // The fourth miss is still judged in full, with its blue mark and picture, and only its
    // caption gives way to the score line.
    pressChart(form, 40, 40);
    QCOMPARE(chartColor(form, 40, 40), blue);
    QVERIFY(form.Image2.isVisible() && !form.Image1.isVisible());
    QCOMPARE(form.Label2.caption(), scoreLine(1, 4));
    QVERIFY(form.Label3.isVisible());
    // The minimum has not been found yet, so this press would raise the count to 2 if the closed
    // series still judged it.
    pressChart(form, oneDimX(4), -80);
    QCOMPARE(form.correct, 1.0);
    QVERIFY(form.Image2.isVisible());
}

void JudgingTest::rightPressShowsTheScoreAtAnyTime()
{
    TestForm form;
    showChart600(form);
    // Kept to compare the chart pixel by pixel: a right press must leave no mark at all.
    const QImage bare = chartImage(form);
    pressChart(form, 20, 20, Qt::RightButton);
    QVERIFY(form.Label3.isVisible());
    QCOMPARE(form.Label2.caption(), scoreLine(0, 0));
    QCOMPARE(chartImage(form), bare);
    QVERIFY(!form.Image1.isVisible() && !form.Image2.isVisible());

    // It ends nothing: left presses are judged again afterwards.
    oneDimensional(form);
    // One miss, so that the score line below differs from the earlier one and shows the present
    // counts, 0 and 1.
    pressChart(form, 20, 20);
    // A right press on the very maximum gives no credit. The left press after it on the same place
    // does.
    pressChart(form, oneDimX(5), 90, Qt::RightButton);
    QCOMPARE(form.Label2.caption(), scoreLine(0, 1));
    QCOMPARE(form.correct, 0.0);
    pressChart(form, oneDimX(5), 90);
    QCOMPARE(form.Label2.caption(), std::string("Верно"));
}

void JudgingTest::otherButtonsAreNeverJudged_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("1D right") << false << Qt::RightButton;
    QTest::newRow("1D middle") << false << Qt::MiddleButton;
    QTest::newRow("2D right") << true << Qt::RightButton;
    QTest::newRow("2D middle") << true << Qt::MiddleButton;
}

// Only a left press is an answer, even on the very point of an extreme.
void JudgingTest::otherButtonsAreNeverJudged()
{
    QFETCH(bool, twoDim);
    QFETCH(Qt::MouseButton, button);
    TestForm form;
    showChart600(form);
    twoDim ? twoDimensional(form) : oneDimensional(form);
    const double x = twoDim ? twoDimX(64) : oneDimX(5), y = twoDim ? 95 : 90;
    // The colour under the press is taken beforehand, since a mark of either kind would change it.
    const QRgb point = chartColor(form, x, y);
    pressChart(form, x, y, button);
    QCOMPARE(form.correct, 0.0);
    QCOMPARE(form.errors, Integer(0));
    QCOMPARE(chartColor(form, x, y), point);
    QVERIFY(!form.Image1.isVisible() && !form.Image2.isVisible());
    const bool right = button == Qt::RightButton;
    // "Label2" is the caption the form starts with. A middle press leaves it alone, while a right
    // press writes the score over it.
    QCOMPARE(form.Label2.caption(), right ? scoreLine(0, 0) : std::string("Label2"));
    QCOMPARE(form.Label3.isVisible(), right);
    // Once a count is at its limit, any button ends with the score line.
    form.correct = 2;
    pressChart(form, x, y, button);
    QCOMPARE(form.Label2.caption(), scoreLine(2, 0));
    QVERIFY(form.Label3.isVisible());
}

// Before there are numbers a left press has nothing to be judged against. It must not count as a
// miss, so the chart, caption, counts and pictures are all compared with their first state.
void JudgingTest::leftPressWithoutExerciseChangesNothing()
{
    TestForm form;
    showChart600(form);
    const QImage bare = chartImage(form);
    pressChart(form, 0, 0);
    pressChart(form, -50, 30);
    QCOMPARE(chartImage(form), bare);
    QCOMPARE(form.Label2.caption(), std::string("Label2"));
    QCOMPARE(form.correct, 0.0);
    QCOMPARE(form.errors, Integer(0));
    QVERIFY(!form.Label3.isVisible() && !form.Image1.isVisible() && !form.Image2.isVisible());
}

void JudgingTest::everyPointOfAnExtremeIsARightAnswer_data()
{
    QTest::addColumn<QList<float>>("values"); // ten for a row, a hundred for a grid
    QTest::addColumn<QList<int>>("pressed"); // slots, each pressed in a fresh series
    QTest::addColumn<bool>("accepted");
    const QList<float> tiedMin{50, -80, 70, 10, 90, -80, 30, -40, 10, 66};
    QTest::newRow("1D minimum in slots 2 and 6") << tiedMin << QList<int>{2, 6} << true;
    QTest::newRow("1D maximum in slots 1 and 9") << QList<float>{90, -80, 70, 10, 0, -20, 30, -40, 90, 66}
                                                << QList<int>{1, 9} << true;
    // With equal numbers each slot is minimum and maximum at once, so all ten places are right
    // answers.
    QTest::newRow("all ten equal") << QList<float>(10, -7) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << true;
    // The runner-up, -79, is only one unit above the minimum, -80, but in other slots. Slot 4 is
    // 40 units from slot 2 in x, far outside the square, so near in value alone is not enough.
    QTest::newRow("1D the runner-up, twice") << QList<float>{50, -80, 70, -79, 90, -79, 30, -40, 10, 66}
                                             << QList<int>{4, 6} << false;
    QList<float> grid(100);
    // The remainders give values from -10 to 26, so the -60 and 77 set afterwards are sure to be
    // the extremes. An index is one less than its slot: index 14 is slot 15.
    for (int s = 1; s <= 100; ++s)
        grid[s - 1] = float(s % 37) - 10;
    // The minimum on printed lines 2 and 9, the maximum on lines 1 and 10.
    grid[14] = grid[85] = -60;
    grid[6] = grid[93] = 77;
    QTest::newRow("2D ties on different printed lines") << grid << QList<int>{15, 86, 7, 94} << true;
    // Slots 16 and 85 are neighbours of the tied slots 15 and 86, two units away in x, and hold 6
    // and 1.
    QTest::newRow("2D beside a tied minimum") << grid << QList<int>{16, 85} << false;
}

void JudgingTest::everyPointOfAnExtremeIsARightAnswer()
{
    QFETCH(QList<float>, values);
    QFETCH(QList<int>, pressed);
    QFETCH(bool, accepted);
    const bool twoDim = values.size() == 100;
    TestForm form;
    showChart600(form);
    useSlots(form, values);
    // The searches still keep the last occurrence, for the reveal.
    QCOMPARE(form.imin, double(values.lastIndexOf(*std::min_element(values.cbegin(), values.cend())) + 1));
    // With the maximum in slots 1 and 9 the search must report 9. Adding 1 turns the list index
    // into a slot.
    QCOMPARE(form.imax, double(values.lastIndexOf(*std::max_element(values.cbegin(), values.cend())) + 1));
    for (int slot : pressed) {
        // "Очистить" before each press keeps the counts at one answer. Without it the table of ten
        // equal numbers would close the series at the second slot, and the rest would go unjudged.
        click(form.Command3);
        const double x = twoDim ? twoDimX(slot) : oneDimX(slot), y = values[slot - 1];
        pressChart(form, x, y);
        QCOMPARE(form.Label2.caption(), std::string(accepted ? "Верно" : "Ошибка"));
        QCOMPARE(chartColor(form, x, y), accepted ? red : blue);
        QCOMPARE(form.correct, accepted ? 1.0 : 0.0);
        QCOMPARE(form.Image1.isVisible(), accepted);
    }
}

void JudgingTest::eachExtremeCountsOncePerSeries_data()
{
    QTest::addColumn<QList<float>>("values"); // ten for a row, a hundred for a grid
    QTest::addColumn<QList<int>>("presses"); // slots; 0 a miss, -1 "Очистить"
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("errors");
    QTest::addColumn<bool>("closed"); // the score line and "Проверка" shown
    const QList<float> row{50, -80, 70, -80, 90, -20, 30, -40, 10, 66}; // minimum in 2 and 4, maximum in 5
    QTest::newRow("the minimum twice") << row << QList<int>{4, 4} << 1 << 0 << false;
    // Tied places are one extreme: finding the minimum in slot 2 and again in slot 4 counts once,
    // and the series stays open.
    QTest::newRow("both places of a tied minimum") << row << QList<int>{2, 4} << 1 << 0 << false;
    QTest::newRow("the minimum twice, then the maximum") << row << QList<int>{4, 4, 5} << 2 << 0 << true;
    QTest::newRow("the maximum three times, then the minimum") << row << QList<int>{5, 5, 5, 2} << 2 << 0 << true;
    QTest::newRow("misses between, each one counted") << row << QList<int>{4, 0, 4, 0, 2, 0} << 1 << 3 << false;
    // The wrong answers reach four at the last press. The second press on slot 4 between them adds
    // to neither count.
    QTest::newRow("four misses close, a found one again or not") << row << QList<int>{4, 0, 4, 0, 0, 0} << 1 << 4 << true;
    QTest::newRow("Очистить: found again") << row << QList<int>{4, -1, 4} << 1 << 0 << false;
    QTest::newRow("Очистить: both found again") << row << QList<int>{4, 5, -1, 2, 5} << 2 << 0 << true;
    const QList<float> equal(10, -7);
    QTest::newRow("all equal, one press") << equal << QList<int>{3} << 1 << 0 << false;
    // The first press on equal numbers is credited for one extreme and the second for the other,
    // so the same point twice gives 2 and closes the series.
    QTest::newRow("all equal, the same point twice") << equal << QList<int>{3, 3} << 2 << 0 << true;
    QTest::newRow("all equal, two points") << equal << QList<int>{1, 10} << 2 << 0 << true;
    QList<float> grid(100);
    for (int s = 1; s <= 100; ++s)
        grid[s - 1] = float(s % 37) - 10;
    grid[14] = grid[85] = -60; // the minimum in slots 15 and 86
    grid[6] = 77;              // the maximum in slot 7
    QTest::newRow("2D the minimum at both places, again and again") << grid << QList<int>{15, 86, 15, 86} << 1 << 0
                                                                    << false;
    QTest::newRow("2D both, then each again") << grid << QList<int>{15, 7, 86, 7} << 2 << 0 << true;
    // Five misses take a grid past the four that would close a row. The last press, on a minimum
    // already found, raises nothing, and the caption is the score line all the same.
    QTest::newRow("2D never closes, misses go on counting") << grid << QList<int>{15, 7, 0, 0, 0, 0, 0, 15} << 2 << 5
                                                            << true;
    QTest::newRow("2D Очистить: found again") << grid << QList<int>{7, 7, -1, 7} << 1 << 0 << false;
}

// A press on an extreme already found is still right, with its mark,
// "Верно" and the approval picture, but the count does not rise again.
void JudgingTest::eachExtremeCountsOncePerSeries()
{
    QFETCH(QList<float>, values);
    QFETCH(QList<int>, presses);
    QFETCH(int, correct);
    QFETCH(int, errors);
    QFETCH(bool, closed);
    const bool twoDim = values.size() == 100;
    TestForm form;
    showChart600(form);
    useSlots(form, values);
    for (int slot : presses) {
        if (slot < 0) {
            // "Очистить" resets the counts and what has been found, so the expected numbers cover
            // only the presses after it: 4, 5, clear, 2, 5 ends with 2 correct, not 4.
            click(form.Command3);
            continue;
        }
        // Must be read before the press, which may itself close the series and is then still
        // judged. Once a row is closed a press leaves no mark, so the checks below would not hold
        // for it.
        const bool wasClosed = !twoDim && (form.correct >= 2 || form.errors >= 4);
        // A 0 presses at (55, 55). In a row that is between the places 40 and 60, and in the grid
        // the slots at 54 and 56 hold numbers far from 55.
        const double x = slot ? (twoDim ? twoDimX(slot) : oneDimX(slot)) : 55, y = slot ? values[slot - 1] : 55;
        pressChart(form, x, y);
        if (wasClosed)
            continue;
        QCOMPARE(chartColor(form, x, y), slot ? red : blue);
        QCOMPARE(form.Image1.isVisible(), slot != 0);
        QCOMPARE(form.Image2.isVisible(), slot == 0);
    }
    QCOMPARE(form.correct, double(correct));
    QCOMPARE(form.errors, Integer(errors));
    QCOMPARE(form.Label3.isVisible(), closed);
    if (closed)
        QCOMPARE(form.Label2.caption(), scoreLine(correct, errors));
    else
        QCOMPARE(form.Label2.caption(), std::string(presses.last() > 0 ? "Верно" : "Ошибка"));
}

// A grid continues the counts of the series before it, yet its own two
// extremes are there to be found, once each, and so are the next grid's.
void JudgingTest::aNewGridHasItsExtremesToFindAgain()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    // Closes the row with two correct answers, so the grids below start from 2 and not from zero.
    pressChart(form, oneDimX(4), -80);
    pressChart(form, oneDimX(5), 90);
    for (int exercise = 1; exercise <= 2; ++exercise) {
        click(form.Command2);
        // Read after the click, because each new grid moves its extremes.
        const double minX = twoDimX(form.imin), maxX = twoDimX(form.imax);
        for (int k = 0; k < 3; ++k) {
            pressChart(form, minX, form.vmin);
            QCOMPARE(chartColor(form, minX, form.vmin), red);
        }
        // Three presses on the minimum count once: 3 in the first grid and 5 in the second, where
        // the count goes on from 4.
        QCOMPARE(form.correct, 2.0 * exercise + 1);
        pressChart(form, maxX, form.vmax);
        pressChart(form, maxX, form.vmax);
        QCOMPARE(form.correct, 2.0 * exercise + 2);
        QCOMPARE(form.errors, Integer(0));
        QCOMPARE(form.Label2.caption(), scoreLine(2 * exercise + 2, 0));
    }
}

void JudgingTest::missReplotsInANewColourAndKeepsMarks()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    // Clearing takes the points off the chart, so the place of slot 1 is white, but leaves the
    // numbers.
    form.Command3_Click();
    QCOMPARE(chartColor(form, oneDimX(1), 50), 0xFFFFFFu);
    // The bare chart still judges against the same exercise.
    pressChart(form, oneDimX(5), 90);
    QCOMPARE(form.Label2.caption(), std::string("Верно"));
    // A miss plots all the points again, which is why slot 1 has a colour now.
    pressChart(form, 30, 30);
    const QRgb first = chartColor(form, oneDimX(1), 50);
    QVERIFY(first != 0xFFFFFF);
    pressChart(form, 30, 60);
    const QRgb second = chartColor(form, oneDimX(1), 50);
    QVERIFY(second != first);
    // All ten points take the newest colour, slot 5 too, whose point is plotted over the red mark
    // already there.
    for (int s = 1; s <= 10; ++s)
        QCOMPARE(chartColor(form, oneDimX(s), form.arr1(s)), second);
    // The red mark is wider than the point plotted over it.
    QCOMPARE(chartImage(form).pixel(chartPixel(form, oneDimX(5), 90) + QPoint(2, 0)) & 0xFFFFFF, red);
    // The mark of the earlier miss outlives the replot made by the later one: points are added to
    // the chart without wiping it.
    QCOMPARE(chartColor(form, 30, 30), blue);
    QCOMPARE(chartColor(form, 30, 60), blue);
}

void JudgingTest::twoDimensionalSeriesNeverCloses()
{
    TestForm form;
    showChart600(form);
    twoDimensional(form);
    for (int k = 0; k < 5; ++k)
        pressChart(form, 50, -50);
    // One more wrong answer than a row allows. From the fourth on the caption is the score line,
    // but judging continues.
    QCOMPARE(form.errors, Integer(5));
    QCOMPARE(form.Label2.caption(), scoreLine(0, 5));
    for (int k = 0; k < 3; ++k)
        pressChart(form, twoDimX(37), -70);
    // With both extremes found the count is 2, a row's other limit, and the next miss is still
    // counted as the sixth.
    pressChart(form, twoDimX(64), 95);
    QCOMPARE(form.correct, 2.0);
    QCOMPARE(form.Label2.caption(), scoreLine(2, 5));
    QCOMPARE(chartColor(form, twoDimX(37), -70), red);
    pressChart(form, 50, -50);
    QCOMPARE(form.Label2.caption(), scoreLine(2, 6));
}

void JudgingTest::countsCarryIntoMassiv2AndRestartWithMassiv1()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    pressChart(form, oneDimX(4), -80);
    pressChart(form, oneDimX(5), 90);
    // A grid keeps the counts of the row before it, here 2 correct, but hides "Проверка" until the
    // next press.
    click(form.Command2);
    QVERIFY(!form.Label3.isVisible());
    // From the first press on, each one ends with the score of the carried series.
    pressChart(form, 50, -95);
    QCOMPARE(form.Label2.caption(), scoreLine(2, 1));
    QVERIFY(form.Label3.isVisible());
    QVERIFY(form.Image2.isVisible());
    click(form.Command1);
    QCOMPARE(form.correct, 0.0);
    QCOMPARE(form.errors, Integer(0));
    // In a row 50 is halfway between the places 40 and 60, so this press misses whatever numbers
    // were drawn. As the first answer after the reset it shows a verdict and not the score.
    pressChart(form, 50, -95);
    QCOMPARE(form.Label2.caption(), std::string("Ошибка"));
}

void JudgingTest::clearStartsAFreshSeriesOnTheSameExercise()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    for (int k = 0; k < 4; ++k)
        pressChart(form, 50, -95);
    QVERIFY(form.Label3.isVisible());
    click(form.Command3);
    // Three more misses would make seven if the counts had survived "Очистить". The series is open
    // again and closes at its own fourth.
    for (int k = 0; k < 3; ++k)
        pressChart(form, 50, -95);
    QCOMPARE(form.errors, Integer(3));
    QVERIFY(!form.Label3.isVisible());
    pressChart(form, 50, -95);
    QCOMPARE(form.Label2.caption(), scoreLine(0, 4));
}

void JudgingTest::wrongCountStopsAtItsTop()
{
    TestForm form;
    showChart600(form);
    twoDimensional(form);
    // Set by hand just below 32767, the largest signed 16-bit number. The first miss reaches it
    // and the second must stay there and not wrap round to a negative count.
    form.errors = 32766;
    pressChart(form, 50, -95);
    pressChart(form, 50, -95);
    QCOMPARE(form.errors, Integer(32767));
    QCOMPARE(form.Label2.caption(), scoreLine(0, 32767));
    // A wrong count at its top does not stop the judging of correct answers.
    pressChart(form, twoDimX(64), 95);
    QCOMPARE(form.correct, 1.0);
    QCOMPARE(form.Label2.caption(), scoreLine(1, 32767));
}

QTEST_MAIN(JudgingTest)
#include "tst_judging.moc"
