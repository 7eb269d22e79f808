// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the chart places of slots and the judging square, without a window.

#include "chart/geometry.h"

#include <QTest>

// Checks the chart geometry as plain arithmetic. One table turns slots into x places for a row of
// ten and a grid of a hundred, and the other judges presses around a single point. Each _data
// method fills the rows that Qt Test hands, one at a time, to the test of the same name, which
// fetches the columns by name. No state passes between rows.
class GeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void slotsStandAtTheirPlaces_data();
    void slotsStandAtTheirPlaces();
    void judgingSquare_data();
    void judgingSquare();
};

void GeometryTest::slotsStandAtTheirPlaces_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<int>("slot");
    QTest::addColumn<double>("x");
    // Slots count from 1 and stand 20 units apart in a row: slot 6 is at -100 + 5 * 20 = 0.
    QTest::newRow("1D first slot at the left edge") << false << 1 << -100.0;
    QTest::newRow("1D slot 6") << false << 6 << 0.0;
    QTest::newRow("1D last slot") << false << 10 << 80.0;
    // In a grid the step is 2 units, so slot 100 is at -100 + 99 * 2 = 98.
    QTest::newRow("2D first slot at the left edge") << true << 1 << -100.0;
    QTest::newRow("2D slot 51") << true << 51 << 0.0;
    QTest::newRow("2D last slot") << true << 100 << 98.0;
}

void GeometryTest::slotsStandAtTheirPlaces()
{
    QFETCH(bool, twoDim);
    QFETCH(int, slot);
    QFETCH(double, x);
    // The comparison tolerance is relative, so a row that expects 0.0 needs exactly zero.
    QCOMPARE(twoDim ? geometry::twoDimX(slot) : geometry::oneDimX(slot), x);
}

void GeometryTest::judgingSquare_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("on");
    // Around the point (20, -40).
    QTest::newRow("on the point") << 20.0 << -40.0 << true;
    // The border belongs to the square, which reaches one unit each way; 0.01 beyond it is a miss.
    QTest::newRow("left edge") << 19.0 << -40.0 << true;
    QTest::newRow("right edge") << 21.0 << -40.0 << true;
    QTest::newRow("top edge") << 20.0 << -39.0 << true;
    QTest::newRow("bottom edge") << 20.0 << -41.0 << true;
    QTest::newRow("a corner") << 21.0 << -39.0 << true;
    QTest::newRow("just left") << 18.99 << -40.0 << false;
    QTest::newRow("just right") << 21.01 << -40.0 << false;
    QTest::newRow("just above") << 20.0 << -38.99 << false;
    QTest::newRow("just below") << 20.0 << -41.01 << false;
    QTest::newRow("just past a corner") << 21.01 << -38.99 << false;
}

void GeometryTest::judgingSquare()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, on);
    QCOMPARE(geometry::onPoint(x, y, 20, -40), on);
}

QTEST_APPLESS_MAIN(GeometryTest)
#include "tst_geometry.moc"
