// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the drawing services: printing, dots, lines, clearing, reuse, colours.

#include "chart.h"

#include "platform/drawing/color.h"

#include <QFontMetricsF>

#include <functional>

class ServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void numberText_data();
    void numberText();
    void printMovesThePrintPosition();
    void printOnTheChartStartsTheNextLineAtItsLeftEdge();
    void clsErasesAndResetsThePrintPosition();
    void windowKeepsItsTextAcrossAResize();
    void textIsShapedInItsOwnFont();
    void thickLinesShowTheirWholeWidth();
    void reusedAxesMatchAFreshDrawing_data();
    void reusedAxesMatchAFreshDrawing();
    void drawingOverReusedAxesLiesOverThem_data();
    void drawingOverReusedAxesLiesOverThem();
    void printingPastTheEdgeStaysCutOffWhenTheWindowGrows();
    void randomStaysInItsRange();
    void fixedSeedRepeats();
    void plotColourStandsOutOnWhite_data();
    void plotColourStandsOutOnWhite();
    void everyPlotColourStandsOutOnWhite();
};

void ServicesTest::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << 42.0 << " 42";
    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("negative") << -37.0 << "-37";
    QTest::newRow("hundred") << -100.0 << "-100";
    QTest::newRow("count at its cap") << 32767.0 << " 32767";
}

void ServicesTest::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(platform::numberText(value)), text);
}

void ServicesTest::printMovesThePrintPosition()
{
    TestForm form;
    showAt(form, 988, 583);
    const QFontMetricsF metrics(form.Me.widget()->font());
    form.Me.Print({5.0, "ab"}, platform::StayOnLine);
    QCOMPARE(form.Me.currentX(), metrics.horizontalAdvance(QStringLiteral(" 5 ab")) * 15);
    QCOMPARE(form.Me.currentY(), 0.0);
    form.Me.Print({-7.0});
    QCOMPARE(form.Me.currentX(), 0.0);
    QCOMPARE(form.Me.currentY(), metrics.height() * 15);
    // The text lies on the window's own surface, at the top left corner, under the chart box.
    const QImage window = windowImage(form);
    // The number after the continued line follows its text at once.
    const int textWidth = int(metrics.horizontalAdvance(QStringLiteral(" 5 ab-7")));
    QVERIFY(inkBetween(window, {0, 0}, {textWidth, int(metrics.height())}, windowBackground(form)));
    QVERIFY(!inkBetween(window, {textWidth + 2, 0}, {textWidth + 40, int(metrics.height()) - 2}, windowBackground(form)));
}

void ServicesTest::printOnTheChartStartsTheNextLineAtItsLeftEdge()
{
    TestForm form;
    showChart600(form);
    form.Picture1.PSet(10, 20, platform::White);
    form.Picture1.Print({"x"});
    QCOMPARE(form.Picture1.currentX(), -100.0);
    QVERIFY(form.Picture1.currentY() < 20);
    QVERIFY(inkBetween(chartImage(form), chartPixel(form, 10, 20), chartPixel(form, 15, 15)));
    form.Picture1.LineStep(0, 0, 10, 0);
    QCOMPARE(form.Picture1.currentX(), -90.0);
}

void ServicesTest::clsErasesAndResetsThePrintPosition()
{
    TestForm form;
    showAt(form, 988, 583);
    form.Me.Print({"some text"});
    form.Me.Cls();
    QCOMPARE(form.Me.currentX(), 0.0);
    QCOMPARE(form.Me.currentY(), 0.0);
    QVERIFY(!inkBetween(windowImage(form), {0, 0}, {100, 30}, windowBackground(form)));
}

void ServicesTest::windowKeepsItsTextAcrossAResize()
{
    TestForm form;
    showAt(form, 988, 583);
    const double line = QFontMetricsF(form.Me.widget()->font()).height();
    form.Me.Print({"first line"});
    form.Me.widget()->resize(1100, 650);
    QCoreApplication::processEvents();
    form.Me.Print({"second line"});
    const QImage window = windowImage(form);
    QVERIFY(inkBetween(window, {0, 0}, {60, int(line) - 1}, windowBackground(form)));
    QVERIFY(inkBetween(window, {0, int(line)}, {60, int(2 * line) - 1}, windowBackground(form)));
}

// The same text in two sizes takes two widths.
void ServicesTest::textIsShapedInItsOwnFont()
{
    TestForm form;
    showAt(form, 988, 583);
    form.Me.setFontSize(10);
    form.Me.Print({"4242"}, platform::StayOnLine);
    const double small = form.Me.currentX();
    form.Me.Print();
    form.Me.setFontSize(20);
    form.Me.Print({"4242"}, platform::StayOnLine);
    QVERIFY2(form.Me.currentX() > 1.5 * small, qPrintable(QStringLiteral("%1 after %2").arg(form.Me.currentX()).arg(small)));
}

// A pen four pixels wide shows on both sides of its line, also where they
// fall in different tiles of the chart's drawing.
void ServicesTest::thickLinesShowTheirWholeWidth()
{
    TestForm form;
    showChart600(form);
    // Three pixels a unit: this y lies in pixel row 32, the first of a tile.
    const double y = 100 - 32.2 / 3;
    form.Picture1.setDrawWidth(4);
    form.Picture1.Line(-50, y, 50, y, platform::Blue);
    form.Picture1.setDrawWidth(1);
    const QImage chart = chartImage(form);
    for (int row : {31, 32, 33})
        QCOMPARE(chart.pixel(180, row) & 0xFFFFFF, 0x0000FFu);
}

namespace {
// Chart sides either side of the size past which the chart keeps its drawn tiles only.
void chartSizes()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("other");
    QTest::newRow("600-pixel chart") << QSize(1000, 600) << QSize(1200, 750);
    QTest::newRow("1700-pixel chart") << QSize(2100, 1700) << QSize(2400, 1900);
}

} // namespace

using Setting = std::function<void(Form1 &)>;
Q_DECLARE_METATYPE(Setting)

// Axes drawn again, after what their drawing depends on has changed, come
// out as the same axes drawn afresh in a window that never drew others.
void ServicesTest::reusedAxesMatchAFreshDrawing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("shownAt");
    QTest::addColumn<Setting>("setting");
    const Setting none = [](Form1 &) {};
    const struct {
        const char *name;
        Setting setting;
    } settings[] = {
        {"again, unchanged", none},
        {"bold", [](Form1 &form) { form.Picture1.setFontBold(true); }},
        {"red", [](Form1 &form) { form.Picture1.setForeColor(platform::Red); }},
        {"pen of 3", [](Form1 &form) { form.Picture1.setDrawWidth(3); }},
        {"after a font of 14", [](Form1 &form) { form.Picture1.setFontSize(14); }},
    };
    for (const auto &[size, other] : {std::pair{QSize(1000, 600), QSize(1200, 750)},
                                      std::pair{QSize(2100, 1700), QSize(2400, 1900)}}) {
        for (const auto &[name, setting] : settings)
            QTest::addRow("%s, %d-pixel chart", name, size.height()) << size << size << setting;
        QTest::addRow("resized to a %d-pixel chart", other.height()) << other << size << none;
        QTest::addRow("resized back to a %d-pixel chart", size.height()) << size << other << none;
    }
}

void ServicesTest::reusedAxesMatchAFreshDrawing()
{
    QFETCH(QSize, size);
    QFETCH(QSize, shownAt);
    QFETCH(Setting, setting);
    TestForm fresh;
    setting(fresh);
    showAt(fresh, size.width(), size.height());
    TestForm form;
    showAt(form, shownAt.width(), shownAt.height());
    form.Command2_Click();
    if (shownAt != size) {
        form.Me.widget()->resize(size);
        QCoreApplication::processEvents();
    }
    setting(form);
    form.Оси();
    QCOMPARE(form.Picture1.widget()->size(), fresh.Picture1.widget()->size());
    QCOMPARE(chartImage(form), chartImage(fresh));
    // Copied or drawn, the axes leave the print position and the loop's counter alike.
    QCOMPARE(form.Picture1.currentX(), fresh.Picture1.currentX());
    QCOMPARE(form.Picture1.currentY(), fresh.Picture1.currentY());
    QCOMPARE(form.curX, 102.0);
}

// Points drawn over reused axes cover them, and a clear leaves nothing.
void ServicesTest::drawingOverReusedAxesLiesOverThem_data()
{
    chartSizes();
}

void ServicesTest::drawingOverReusedAxesLiesOverThem()
{
    QFETCH(QSize, size);
    const auto drawOver = [](Form1 &form) {
        form.Picture1.setDrawWidth(6);
        for (double x = -100; x <= 100; x += 10)
            form.Picture1.PSet(x, 0, platform::Blue);
        form.Picture1.setDrawWidth(1);
        form.Picture1.PSet(-10, -5, platform::Red);
        form.Picture1.Print({"over"});
    };
    TestForm fresh;
    showAt(fresh, size.width(), size.height());
    drawOver(fresh);
    TestForm form;
    showAt(form, size.width(), size.height());
    form.Оси();
    drawOver(form);
    const QImage over = chartImage(form);
    QCOMPARE(over, chartImage(fresh));
    QCOMPARE(chartColor(form, 50, 0), 0x0000FFu);
    form.Picture1.Cls();
    QVERIFY(!inkBetween(chartImage(form), {0, 0}, {size.height() - 1, size.height() - 1}));
    form.Оси();
    drawOver(form);
    QCOMPARE(chartImage(form), over);
}

// What the window printed past its edge does not show once it grows.
void ServicesTest::printingPastTheEdgeStaysCutOffWhenTheWindowGrows()
{
    TestForm form;
    // The edge cuts a tile of 32 pixels in its middle.
    showAt(form, 690, 500);
    form.Me.setFontSize(40);
    form.Me.Print({"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"});
    form.Me.widget()->resize(1400, 500);
    QCoreApplication::processEvents();
    const QImage window = windowImage(form);
    QVERIFY(inkBetween(window, {0, 0}, {689, 60}, windowBackground(form)));
    // Left of the labels' column, which starts 360 pixels from the right edge.
    QVERIFY(!inkBetween(window, {690, 0}, {1030, 60}, windowBackground(form)));
}

void ServicesTest::randomStaysInItsRange()
{
    platform::Random random;
    random.fix(7);
    double sum = 0;
    const int draws = 200000;
    for (int k = 0; k < draws; ++k) {
        const float r = random.Rnd();
        QVERIFY(r >= 0.0f && r < 1.0f);
        sum += r;
    }
    QVERIFY(qAbs(sum / draws - 0.5) < 0.01);
}

void ServicesTest::fixedSeedRepeats()
{
    platform::Random random, other;
    random.fix(12345);
    random.Randomize();
    const float first = random.Rnd(), second = random.Rnd();
    // Another source is not disturbed by it, nor disturbs it.
    other.Randomize();
    other.Rnd();
    random.Randomize();
    QCOMPARE(random.Rnd(), first);
    QCOMPARE(random.Rnd(), second);
}

void ServicesTest::plotColourStandsOutOnWhite_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("darkened");
    QTest::newRow("black") << 0 << false;
    QTest::newRow("red") << 255 << false;
    QTest::newRow("pale teal #93C6C7") << 0xC7C693 << true;
    QTest::newRow("white") << 0xFFFFFF << true;
    QTest::newRow("just above 24 bits") << 0x1000000 << false;
    QTest::newRow("white in the low bits") << 0x1FFFFFF << true;
    QTest::newRow("largest plot colour") << 99999999 << false;
}

void ServicesTest::plotColourStandsOutOnWhite()
{
    QFETCH(int, color);
    QFETCH(bool, darkened);
    const std::uint32_t shown = platform::shownRgb(color), plotted = platform::shownRgb(platform::visibleOnWhite(color));
    QVERIFY(platform::contrast(plotted, 0xFFFFFF) >= 3);
    QCOMPARE(plotted != shown, darkened);
}

// Over the whole range that a plot draws from: at 3:1 on white every time;
// a colour that already stood out is kept, a paler one keeps its hue.
void ServicesTest::everyPlotColourStandsOutOnWhite()
{
    for (int color = 0; color < 100000000; color += 997) {
        const std::uint32_t shown = platform::shownRgb(color), plotted = platform::shownRgb(platform::visibleOnWhite(color));
        const double ratio = platform::contrast(plotted, 0xFFFFFF);
        if (ratio < 3)
            QFAIL(qPrintable(QStringLiteral("colour %1 shows at %2:1").arg(color).arg(ratio)));
        if (platform::contrast(shown, 0xFFFFFF) >= 3 && plotted != shown)
            QFAIL(qPrintable(QStringLiteral("colour %1 was dark enough but changed").arg(color)));
        const QColor before = QColor::fromRgb(shown), after = QColor::fromRgb(plotted);
        if (before.hsvSaturation() > 40 && std::abs(before.hsvHue() - after.hsvHue()) > 4
            && 360 - std::abs(before.hsvHue() - after.hsvHue()) > 4)
            QFAIL(qPrintable(QStringLiteral("colour %1 changed its hue from %2 to %3")
                                 .arg(color).arg(before.hsvHue()).arg(after.hsvHue())));
    }
}

QTEST_MAIN(ServicesTest)
#include "tst_services.moc"
