// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of revealing the answers: "Проверка", "MIN" and "MAX".

#include "chart.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The window's own font at 14 points, so that its family and style match what the window prints.
// Both the expected picture and the expected print position are measured with it.
QFont resultFont(const Form1 &form)
{
    QFont font = form.Me.widget()->font();
    font.setPointSizeF(14);
    return font;
}

// The first line of the window as it shows a text and then a number text,
// printed in red at 14 points, the number where the text ends.
QImage expectedLine(const Form1 &form, const QString &text, const QString &number)
{
    const QFontMetricsF metrics(resultFont(form));
    const double numberAt = metrics.horizontalAdvance(text);
    // Twenty spare pixels after the number make the comparison fail on stray ink behind it too.
    QImage image(int(numberAt + metrics.horizontalAdvance(number)) + 20, int(metrics.height()), QImage::Format_RGB32);
    image.fill(windowBackground(form));
    QPainter painter(&image);
    painter.setFont(resultFont(form));
    painter.setPen(QColor(255, 0, 0));
    // drawText takes the baseline, so the ascent puts the top of the letters at the window's upper
    // edge.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.drawText(QPointF(std::floor(numberAt), metrics.ascent()), number);
    return image;
}

// Compares the whole value: red has no alpha byte, so a pixel matches only with its alpha cleared.
bool isRed(QRgb rgb)
{
    return rgb == red;
}

} // namespace

// MIN and MAX are pressed on a fresh form in each test, with known numbers loaded by
// oneDimensional() or twoDimensional(), or with none. The checks then read both places a result
// goes: the line printed on the window, and the red point with its mark on the chart. Qt Test runs
// each private slot as a test, once per row where a slot of the same name ending in _data supplies
// rows.
class RevealTest : public QObject
{
    Q_OBJECT

private slots:
    void checkLabelShowsMinAndMax();
    void result_data();
    void result();
    void markGoesToTheLastOccurrence();
    void oneDimensionalReplotsFirst_data();
    void oneDimensionalReplotsFirst();
    void withoutExerciseNothingHappens();
    void eachPressAddsALineAndAMark();
};

void RevealTest::checkLabelShowsMinAndMax()
{
    TestForm form;
    showAt(form, 988, 583);
    oneDimensional(form);
    pressChart(form, 0, 50, Qt::RightButton);
    const std::string score = form.Label2.caption();
    QTest::mouseClick(form.Label3.widget(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(form.Command5.isVisible() && form.Command6.isVisible() && form.Label3.isVisible());
    // A second click must leave the buttons showing: the label does not toggle them.
    QTest::mouseClick(form.Label3.widget(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(form.Command5.isVisible() && form.Command6.isVisible());
    QCOMPARE(form.Label2.caption(), score);
    // The buttons lie over the label's lowest strip.
    const QWidget *window = form.Me.widget();
    const QPoint strip = form.Label3.widget()->mapTo(window, QPoint(200, form.Label3.widget()->height() - 3));
    // childAt() gives the topmost visible child, so this holds only if the button is stacked above
    // the label.
    QCOMPARE(window->childAt(strip), form.Command5.widget());
}

void RevealTest::result_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<bool>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // A number keeps a place for its sign and a space after it: "-80 " but " 90 ". In the row of
    // numbers -80 stands in slots 2 and 4, and the later one is expected.
    QTest::newRow("1D MIN") << false << false << "min=" << "-80 " << oneDimX(4) << -80.0;
    QTest::newRow("1D MAX") << false << true << "max=" << " 90 " << oneDimX(5) << 90.0;
    QTest::newRow("2D MIN") << true << false << "min=" << "-70 " << twoDimX(37) << -70.0;
    QTest::newRow("2D MAX") << true << true << "max =" << " 95 " << twoDimX(64) << 95.0;
}

void RevealTest::result()
{
    QFETCH(bool, twoDim);
    QFETCH(bool, max);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(double, x);
    QFETCH(double, y);
    TestForm form;
    showChart600(form);
    twoDim ? twoDimensional(form) : oneDimensional(form);
    form.Label3_Click();
    click(max ? form.Command6 : form.Command5);

    QCOMPARE(form.markMax, max ? True : False);
    QCOMPARE(form.markMin, max ? False : True);
    // Colour and size are back at their usual values after the red 14-point line, so later
    // printing is not affected.
    QCOMPARE(form.Me.foreColor(), platform::Black);
    QCOMPARE(form.Me.fontSize(), 10.0);
    // Print positions count 15 units to a pixel, so one finished line moves down by its height
    // times 15.
    QCOMPARE(form.Me.currentY(), QFontMetricsF(resultFont(form)).height() * 15);
    const QImage expected = expectedLine(form, text, number);
    QCOMPARE(windowImage(form).copy(expected.rect()), expected);

    form.Picture1.setVisible(true);
    const QImage chart = chartImage(form);
    QCOMPARE(chart.pixel(chartPixel(form, x, y)) & 0xFFFFFF, red);
    // Chart y grows upwards, so the mark is looked for to the right of the point and below it. At
    // three pixels a unit that is 6 to 24 pixels across and 3 to 18 down.
    QVERIFY(anyPixelBetween(chart, chartPixel(form, x + 2, y - 1), chartPixel(form, x + 8, y - 6), isRed));
    QCOMPARE(form.Picture1.drawWidth(), 1);
    QCOMPARE(form.Picture1.foreColor(), platform::Black);
    QCOMPARE(form.Picture1.fontBold(), false);
    QCOMPARE(form.Picture1.fontSize(), 10.0);
}

void RevealTest::markGoesToTheLastOccurrence()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    form.Command5_Click();
    QCOMPARE(chartColor(form, oneDimX(4), -80), red);
    // Slot 2 holds the same -80 but must stay unmarked.
    QVERIFY(chartColor(form, oneDimX(2), -80) != red);
}

void RevealTest::oneDimensionalReplotsFirst_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::newRow("1D: points in a new colour") << false;
    QTest::newRow("2D: points keep theirs") << true;
}

void RevealTest::oneDimensionalReplotsFirst()
{
    QFETCH(bool, twoDim);
    TestForm form;
    showChart600(form);
    twoDim ? twoDimensional(form) : oneDimensional(form);
    // Slot 1 holds neither maximum, so a change of colour there comes from replotting and not from
    // the red mark.
    const double x = twoDim ? twoDimX(1) : oneDimX(1), y = form.arr1(1);
    const QRgb before = chartColor(form, x, y);
    form.Command6_Click();
    // The colour must stay the same for the grid and differ for the row, hence the comparison with
    // twoDim.
    QCOMPARE(chartColor(form, x, y) == before, twoDim);
}

void RevealTest::withoutExerciseNothingHappens()
{
    TestForm form;
    showChart600(form);
    const QImage chart = chartImage(form);
    const double fontSize = form.Me.fontSize();
    form.Command5_Click();
    form.Command6_Click();
    QCOMPARE(form.Me.fontSize(), fontSize);
    QCOMPARE(form.Me.currentY(), 0.0);
    QCOMPARE(chartImage(form), chart);
    QCOMPARE(form.markMin, False);
    QCOMPARE(form.markMax, False);
}

void RevealTest::eachPressAddsALineAndAMark()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    form.Command5_Click();
    form.Command6_Click();
    const double line = QFontMetricsF(resultFont(form)).height() * 15;
    QCOMPARE(form.Me.currentY(), 2 * line);
    const QImage chart = chartImage(form);
    // The mark from MIN is still there after MAX has replotted the row.
    QVERIFY(anyPixelBetween(chart, chartPixel(form, oneDimX(4) + 2, -81), chartPixel(form, oneDimX(4) + 8, -86), isRed));
    QCOMPARE(chart.pixel(chartPixel(form, oneDimX(5), 90)) & 0xFFFFFF, red);
    // After "Очистить" the next result stands at the top left corner again.
    click(form.Command3);
    form.Command5_Click();
    // One line, not three: clearing reset the print position but kept the exercise, or MIN would
    // have printed nothing.
    QCOMPARE(form.Me.currentY(), line);
}

QTEST_MAIN(RevealTest)
#include "tst_reveal.moc"
