#include "chart.h"

#include "platform/color.h"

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
    void everyTextReads_data();
    void everyTextReads();
};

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
