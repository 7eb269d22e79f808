// SPDX-License-Identifier: GPL-3.0-or-later

// Tests at extreme window sizes, and the peak memory on a 4K screen.

#include "chart.h"

#include "peak_memory.h"
#include "platform/runtime.h"

#include <cmath>


namespace {
// Everything a pupil does in one exercise, at whatever size the window has.
void useEverything(Form1 &form)
{
    click(form.Command2);
    click(form.Check1);
    QTest::mouseClick(form.Picture1.widget(), Qt::LeftButton);
    QTest::mouseClick(form.Picture1.widget(), Qt::RightButton);
    form.Label3_Click();
    click(form.Command5);
    click(form.Command6);
    click(form.Command1);
    click(form.Command3);
    click(form.Command4);
    QCoreApplication::processEvents();
}

} // namespace

class SizesTest : public QObject
{
    Q_OBJECT

private slots:
    void peakMemoryOnA4KScreen();
    void memoryGoesBackAfterA4KScreen();
    void extremeSizesKeepWorking_data();
    void extremeSizesKeepWorking();
};

// First, so that the peak is this case's own.
void SizesTest::peakMemoryOnA4KScreen()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's shadow memory is no measure of the program's");
#endif
    TestForm form;
    showAt(form, 3840, 2160);
    useEverything(form);
    const long peak = peakResidentKilobytes();
    qInfo("peak resident memory at 3840x2160: %ld kB", peak);
    // Qt's backing store of the window (33 MB here), the chart's image of
    // 18 MB and the libraries themselves make up about 76 MB; a second
    // image of the chart would pass the limit.
    QVERIFY2(peak > 0 && peak < 80 * 1024, qPrintable(QStringLiteral("peak %1 kB").arg(peak)));
}

// Grown to 4K and back, with the allocator set as the program sets it,
// which keeps the memory freed while the window is large: back at a small
// size, what it took at 4K goes back to the system.
void SizesTest::memoryGoesBackAfterA4KScreen()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer keeps freed memory for itself");
#endif
    platform::keepFreedMemory();
    TestForm form;
    showAt(form, 1000, 600);
    useEverything(form);
    const long before = statmResidentKilobytes();
    form.Me.widget()->resize(3840, 2160);
    useEverything(form);
    // A two-dimensional plot with its help lines, over most of the chart.
    if (form.Check1.value() == 0)
        click(form.Check1);
    click(form.Command2);
    QCoreApplication::processEvents();
    const long large = statmResidentKilobytes();
    form.Me.widget()->resize(1000, 600);
    useEverything(form);
    const long after = statmResidentKilobytes();
    qInfo("resident at 1000x600 %ld kB, at 3840x2160 %ld kB, back at 1000x600 %ld kB", before, large, after);
    // Most of the growth is Qt's backing store and the chart's image, some
    // 50 MB; what stays is far less than a tenth of it.
    QVERIFY2(after - before < (large - before) / 10, qPrintable(QStringLiteral("%1 kB kept").arg(after - before)));
}

void SizesTest::extremeSizesKeepWorking_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1x1") << QSize(1, 1);
    QTest::newRow("very narrow") << QSize(40, 900);
    QTest::newRow("very flat") << QSize(1600, 30);
    QTest::newRow("4000x3000") << QSize(4000, 3000);
    QTest::newRow("8192x8192") << QSize(8192, 8192);
}

void SizesTest::extremeSizesKeepWorking()
{
    QFETCH(QSize, size);
    TestForm form;
    showAt(form, size.width(), size.height());
    useEverything(form);
    // Never smaller than the column of controls beside the chart.
    const QSize client = form.Me.widget()->size();
    QCOMPARE(client, size.expandedTo(QSize(360, 567)));
    const int side = std::min(client.height(), std::max(client.width() - 360, 0));
    QCOMPARE(form.Picture1.widget()->size(), QSize(side, side));
    QCOMPARE(form.Command1.left(), client.width() * 15 - 1600);
    // A chart box with no room still keeps every position a number, also
    // past the marker's printed value.
    form.Command5_Click();
    QVERIFY(std::isfinite(form.Picture1.currentX()) && std::isfinite(form.Picture1.currentY()));
    // And back at the design size it is the program it was.
    form.Me.widget()->resize(1000, 600);
    QCoreApplication::processEvents();
    useValues(form, {50, -80, 70, -80, 90, -20, 30, -40, 10, 66});
    pressChart(form, oneDimX(4), -80);
    QCOMPARE(form.Label2.caption(), std::string("Верно"));
    QCOMPARE(chartColor(form, 50, 0), 0u);
}

QTEST_MAIN(SizesTest)
#include "tst_sizes.moc"
