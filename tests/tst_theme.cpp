// SPDX-License-Identifier: GPL-3.0-or-later

// Tests that every text reads, under light and dark themes and in either direction.

#include "chart.h"

#include "platform/drawing/color.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QStyle>

namespace {
QPalette darkPalette()
{
    QPalette dark;
    const QColor face(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), light(0xee, 0xee, 0xee);
    for (const auto &[role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, face}, {QPalette::WindowText, light}, {QPalette::Base, base},
             {QPalette::AlternateBase, face}, {QPalette::Text, light}, {QPalette::Button, face},
             {QPalette::ButtonText, light}, {QPalette::BrightText, Qt::red}, {QPalette::Highlight, QColor(42, 130, 218)},
             {QPalette::HighlightedText, Qt::black}, {QPalette::ToolTipBase, face}, {QPalette::ToolTipText, light}})
        dark.setColor(role, colour);
    return dark;
}

// The contrast of the text in an area with what lies behind it: the most
// common colour there is taken as the background, the pixel that differs
// from it most as the text.
double textContrast(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, platform::contrast(it.key(), background));
    return best;
}
} // namespace

class ThemeTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setPalette(QPalette()); }
    void contrastMatchesPublishedFigures_data();
    void contrastMatchesPublishedFigures();
    void checkBoxCaptionInEitherDirection_data();
    void checkBoxCaptionInEitherDirection();
    void checkBoxMirroredRightToLeft();
    void everyTextReads_data();
    void everyTextReads();
};

void ThemeTest::contrastMatchesPublishedFigures_data()
{
    QTest::addColumn<uint>("foreground");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << 0x000000u << 21.0;
    QTest::newRow("white on white") << 0xFFFFFFu << 1.0;
    QTest::newRow("pure red on white") << 0xFF0000u << 4.0;
    QTest::newRow("pure blue on white") << 0x0000FFu << 8.6;
    QTest::newRow("#777777 on white") << 0x777777u << 4.48;
}

// The contrast that every text test measures by, against the WCAG figures.
void ThemeTest::contrastMatchesPublishedFigures()
{
    QFETCH(uint, foreground);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(platform::contrast(foreground, 0xFFFFFF) - ratio) < 0.01,
             qPrintable(QString::number(platform::contrast(foreground, 0xFFFFFF))));
    QCOMPARE(platform::contrast(0xFFFFFF, foreground), platform::contrast(foreground, 0xFFFFFF));
}

void ThemeTest::checkBoxCaptionInEitherDirection_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// The caption of "Помощь Линии" is drawn, and its focus frame goes round
// it, whichever way the window is laid out.
void ThemeTest::checkBoxCaptionInEitherDirection()
{
    QFETCH(Qt::LayoutDirection, direction);
    TestForm form;
    form.Me.widget()->setLayoutDirection(direction);
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    QWidget *box = form.Check1.widget();
    const QImage plain = logicalImage(box);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    // The caption's ink: dark pixels beside the indicator, on the side the text runs from.
    int ink = 0, elsewhere = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (qGray(plain.pixel(x, y)) < 80) {
                const bool after = direction == Qt::LeftToRight ? x > indicator + 4 : x < plain.width() - indicator - 4;
                ++(after ? ink : elsewhere);
            }
    QVERIFY2(ink > 150 && elsewhere < ink / 10, qPrintable(QStringLiteral("%1, %2").arg(ink).arg(elsewhere)));
    form.Command3.widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Command3.widget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    const QImage focused = logicalImage(box);
    QRect frame;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (focused.pixel(x, y) != plain.pixel(x, y))
                frame |= QRect(x, y, 1, 1);
    QVERIFY2(frame.width() > box->width() / 2 && frame.height() > box->height() / 2,
             qPrintable(QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height())));
}

namespace {
// The check box of a window laid out this way, and the columns its caption's ink spans.
struct CheckBoxLook
{
    QImage image;
    int inkLeft = INT_MAX, inkRight = -1;
};

CheckBoxLook checkBoxLook(Qt::LayoutDirection direction, int indicator)
{
    TestForm form;
    form.Me.widget()->setLayoutDirection(direction);
    showChart600(form);
    CheckBoxLook look{logicalImage(form.Check1.widget())};
    const int width = look.image.width();
    for (int y = 0; y < look.image.height(); ++y)
        for (int x = 0; x < width; ++x) {
            const bool onIndicator = direction == Qt::LeftToRight ? x < indicator : x >= width - indicator;
            if (!onIndicator && qGray(look.image.pixel(x, y)) < 80) {
                look.inkLeft = std::min(look.inkLeft, x);
                look.inkRight = std::max(look.inkRight, x);
            }
        }
    return look;
}
} // namespace

// Right to left, "Помощь Линии" is the left-to-right box mirrored: the
// indicator at the right edge, drawn as the mirror of the left-to-right one,
// and the caption's ink wholly left of it, as far from it as it is from the
// indicator left to right.
void ThemeTest::checkBoxMirroredRightToLeft()
{
    QStyle *style = QApplication::style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth) + 2;
    const CheckBoxLook ltr = checkBoxLook(Qt::LeftToRight, indicator), rtl = checkBoxLook(Qt::RightToLeft, indicator);
    const int width = ltr.image.width();
    QCOMPARE(rtl.image.size(), ltr.image.size());
    const QImage mirrored = ltr.image.mirrored(true, false);
    const QRect mark(width - indicator, 0, indicator, ltr.image.height());
    QCOMPARE(rtl.image.copy(mark), mirrored.copy(mark));
    QVERIFY(ltr.inkRight > ltr.inkLeft && rtl.inkRight > rtl.inkLeft);
    QVERIFY2(rtl.inkRight < width - indicator, qPrintable(QString::number(rtl.inkRight)));
    // Glyphs are not mirrored, so their outer pixels may differ by one or two.
    const int gapLtr = ltr.inkLeft, gapRtl = width - 1 - rtl.inkRight;
    QVERIFY2(qAbs(gapLtr - gapRtl) <= 2, qPrintable(QStringLiteral("%1, %2").arg(gapLtr).arg(gapRtl)));
    QVERIFY2(qAbs((ltr.inkRight - ltr.inkLeft) - (rtl.inkRight - rtl.inkLeft)) <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(ltr.inkRight - ltr.inkLeft).arg(rtl.inkRight - rtl.inkLeft)));
}

void ThemeTest::everyTextReads_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void ThemeTest::everyTextReads()
{
    QFETCH(bool, dark);
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    TestForm form;
    showChart600(form);
    click(form.Command1);
    pressChart(form, 50, 50, Qt::RightButton);
    click(form.Label3);
    click(form.Command5);
    QVERIFY(form.Command5.isVisible() && form.Label3.isVisible());
    const QImage window = logicalImage(form.Me.widget());

    struct Text
    {
        const char *name;
        QRect area; // in the window
    };
    const auto inside = [](const platform::Control &control, int left, int top, int right, int bottom) {
        return control.widget()->geometry().adjusted(left, top, -right, -bottom);
    };
    const QFontMetrics lines(form.Label2.widget()->font());
    const Text texts[] = {
        {"Массив1", inside(form.Command1, 4, 4, 4, 4)},
        {"Массив2", inside(form.Command2, 4, 4, 4, 4)},
        {"Очистить", inside(form.Command3, 4, 4, 4, 4)},
        {"Точки", inside(form.Command4, 4, 4, 4, 4)},
        {"MIN", inside(form.Command5, 4, 4, 4, 4)},
        {"MAX", inside(form.Command6, 4, 4, 4, 4)},
        {"Вопросы", inside(form.Command7, 4, 4, 4, 4)},
        {"Помощь Линии", inside(form.Check1, 24, 2, 0, 2)},
        {"the task in Label1", inside(form.Label1, 0, 0, 0, 0)},
        {"the score line in Label2", inside(form.Label2, 0, 0, 0, 0)},
        {"Проверка", inside(form.Label3, 0, 0, 0, 10)},
    };
    for (const Text &text : texts)
        QVERIFY2(textContrast(window, text.area) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2:1").arg(text.name).arg(textContrast(window, text.area))));

    const QImage chart = chartImage(form);
    const QRect label50(chartPixel(form, -15, 55), chartPixel(form, -5, 50));
    QVERIFY2(textContrast(chart, label50) >= 4.5, "the axis label 50");
    const QImage printed = windowImage(form);
    QVERIFY2(textContrast(printed, QRect(0, 0, 300, lines.height())) >= 4.5, "the values printed on the window");
    // The result is printed in the design's pure red, large, which can reach
    // no more than 4:1 on any face that black text also reads on.
    QVERIFY2(textContrast(printed, QRect(0, lines.height(), 100, lines.height())) >= 3, "the result of MIN");
}

QTEST_MAIN(ThemeTest)
#include "tst_theme.moc"
