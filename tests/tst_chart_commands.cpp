// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of "Помощь Линии", "Точки" and "Очистить".

#include "chart.h"

// Clicks the help-line check box and the replot and clear buttons on a form built anew in each
// test, then judges them by captions, form state and pixels read back from the chart. A data
// function feeds rows to the two tests that compare the check box with the button; the other two
// load fixed values themselves. The two strings are texts expected in Label1: one asks for an
// exercise, the other is the instruction for ten values.
static const std::string noExercise = "Создайте какой-нибудь массив";
// The two spaces after the full stop count, as captions are compared exactly.
static const std::string oneDimTask = "Локализация одномерного массива.  Укажите min и max мышкой";

class ChartCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutExercise_data();
    void withoutExercise();
    void redrawsClearMarksAndReplot_data();
    void redrawsClearMarksAndReplot();
    void untickingRemovesHelpLines();
    void clearEndsTheSeriesButKeepsTheExercise();
};

void ChartCommandsTest::withoutExercise_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<QString>("label1");
    QTest::newRow("Точки") << false << QString::fromStdString(noExercise);
    // The check box is to leave Label1 at its starting text, while the button answers with a
    // message.
    QTest::newRow("Помощь Линии") << true << "Label1";
}

void ChartCommandsTest::withoutExercise()
{
    QFETCH(bool, checkBox);
    QFETCH(QString, label1);
    TestForm form;
    showChart600(form);
    // Taken before the click, so that the comparison covers the whole chart and not a few chosen
    // pixels.
    const QImage bare = chartImage(form);
    if (checkBox)
        click(form.Check1);
    else
        click(form.Command4);
    QCOMPARE(QString::fromStdString(form.Label1.caption()), label1);
    QCOMPARE(chartImage(form), bare);
    QCOMPARE(form.Picture1.drawWidth(), 1);
}

void ChartCommandsTest::redrawsClearMarksAndReplot_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::newRow("Точки") << false;
    QTest::newRow("Помощь Линии") << true;
}

void ChartCommandsTest::redrawsClearMarksAndReplot()
{
    QFETCH(bool, checkBox);
    TestForm form;
    showChart600(form);
    useValues(form, {50, -60, 70, -80, 90, -20, 30, -40, 10, 66});
    // Differs from the instruction, so that the last check can tell a restored caption from one
    // left alone.
    form.Label1.setCaption(noExercise);
    form.Picture1.setDrawWidth(6);
    form.Picture1.PSet(33, 33, platform::Red);
    form.Picture1.setDrawWidth(1);
    if (checkBox)
        click(form.Check1);
    else
        click(form.Command4);
    QCOMPARE(chartColor(form, 33, 33), 0xFFFFFFu);
    for (int s = 1; s <= 10; ++s)
        QVERIFY(chartColor(form, oneDimX(s), form.arr1(s)) != 0xFFFFFF);
    // Only the check box puts the instruction back.
    QCOMPARE(form.Label1.caption(), checkBox ? oneDimTask : noExercise);
}

void ChartCommandsTest::untickingRemovesHelpLines()
{
    TestForm form;
    showChart600(form);
    // Slots lie 20 units apart from -100, so the first line runs from (-100, 70) to (-80, 50) and
    // passes (-90, 60), where no point stands.
    useValues(form, {70, 50, 70, 50, 70, 50, 70, 50, 70, 50});
    click(form.Check1);
    QVERIFY(chartColor(form, -90, 60) != 0xFFFFFF);
    click(form.Check1);
    QCOMPARE(form.Check1.value(), 0);
    QCOMPARE(chartColor(form, -90, 60), 0xFFFFFFu);
    // The first point must survive: unticking takes away the lines only.
    QVERIFY(chartColor(form, -100, 70) != 0xFFFFFF);
}

void ChartCommandsTest::clearEndsTheSeriesButKeepsTheExercise()
{
    TestForm form;
    showChart600(form);
    useValues(form, {50, -60, 70, -80, 90, -20, 30, -40, 10, 66});
    click(form.Check1);
    form.correct = 1;
    form.errors = 2;
    form.Label2.setCaption("Верно");
    form.Label3.setVisible(true);
    form.Command5.setVisible(true);
    form.Command6.setVisible(true);
    form.Image1.setVisible(true);
    // Gathers what clearing must not touch; the flags become doubles so that one comparison covers
    // it all.
    const auto kept = [](const Form1 &f) {
        std::vector<double> v{f.vmin, f.imin, f.vmax, f.imax, double(f.oneDim), double(f.twoDim)};
        for (int s = 1; s <= 10; ++s)
            v.push_back(f.arr1(s));
        return v;
    };
    const auto before = kept(form);
    const QRgb plotted = chartColor(form, oneDimX(1), form.arr1(1));

    click(form.Command3);

    QCOMPARE(kept(form), before);
    QCOMPARE(form.Check1.value(), 1);
    QCOMPARE(form.Label1.caption(), noExercise);
    QCOMPARE(form.Label2.caption(), std::string());
    QCOMPARE(form.correct, 0.0);
    QCOMPARE(form.errors, Integer(0));
    for (const platform::Control *hidden : std::initializer_list<const platform::Control *>{
             &form.Label3, &form.Command5, &form.Command6, &form.Image1, &form.Image2})
        QVERIFY(!hidden->isVisible());
    // Compared with the plot's colour and not with white, since the sixth slot lies at x = 0,
    // where an axis may show.
    for (int s = 1; s <= 10; ++s)
        QVERIFY(chartColor(form, oneDimX(s), form.arr1(s)) != plotted);
    QCOMPARE(chartColor(form, 50, 0), 0u);
    QCOMPARE(form.Me.currentY(), 0.0);
    QVERIFY(!inkBetween(windowImage(form), {0, 0}, {400, 40}, windowBackground(form)));

    // "Точки" brings the same points back, and leaves Label1 as it is.
    form.Picture1.setVisible(true);
    click(form.Command4);
    for (int s = 1; s <= 10; ++s)
        QVERIFY(chartColor(form, oneDimX(s), form.arr1(s)) != 0xFFFFFF);
    QCOMPARE(form.Label1.caption(), noExercise);
}

QTEST_MAIN(ChartCommandsTest)
#include "tst_chart_commands.moc"
