// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the tile bookkeeping, without a window.

#include "platform/drawing/tiles.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using platform::Tiles;

namespace {
// 32-pixel tiles: a 100 x 70 surface has four columns and three rows of them.
QRect tile(int column, int row, int columns = 1, int rows = 1)
{
    return QRect(column * 32, row * 32, columns * 32, rows * 32) & QRect(0, 0, 100, 70);
}

// Draws on the area and gives the tiles it met that were blank before.
QRegion blankAmongPending(Tiles &tiles, const QRect &area)
{
    tiles.draw(area);
    QRegion blank;
    tiles.visitPending(0, tiles.rows() - 1, [&](int column, int row, bool drawn) {
        if (!drawn)
            blank += tiles.tileRect(column, row);
    });
    tiles.settlePending();
    return blank;
}

Tiles surface()
{
    Tiles tiles;
    tiles.reset(QSize(100, 70));
    return tiles;
}
} // namespace

class TilesTest : public QObject
{
    Q_OBJECT

private slots:
    void drawingFillsOnlyBlankTiles_data();
    void drawingFillsOnlyBlankTiles();
    void changesComeAsFewRectangles();
    void changesComeAsARegionHoldsThem_data();
    void changesComeAsARegionHoldsThem();
    void clearingLeavesTilesBlank();
    void resizingKeepsWhatStillFits();
    void coverSplitsDrawnFromBlank();
    void keptTilesStayKeptUntilDrawnOn();
    void aLineMarksEveryTileItInks_data();
    void aLineMarksEveryTileItInks();
};

void TilesTest::drawingFillsOnlyBlankTiles_data()
{
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    QTest::addColumn<QList<QRect>>("blank");
    QTest::newRow("inside one tile, again") << QRect(3, 3, 5, 5) << QRect(10, 10, 5, 5) << QList<QRect>{};
    QTest::newRow("a row of tiles below the drawn one")
        << QRect(3, 3, 5, 5) << QRect(10, 40, 80, 2) << QList<QRect>{tile(0, 1, 3)};
    QTest::newRow("reaching into a drawn tile's neighbour")
        << QRect(3, 3, 5, 5) << QRect(20, 20, 20, 20) << QList<QRect>{tile(1, 0), tile(0, 1, 2)};
    QTest::newRow("the edge tiles, cut at the surface's edge")
        << QRect(3, 3, 5, 5) << QRect(90, 60, 50, 50) << QList<QRect>{tile(2, 1, 2), tile(2, 2, 2)};
    QTest::newRow("wholly outside") << QRect(3, 3, 5, 5) << QRect(200, 0, 5, 5) << QList<QRect>{};
}

void TilesTest::drawingFillsOnlyBlankTiles()
{
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    QFETCH(QList<QRect>, blank);
    Tiles tiles = surface();
    QCOMPARE(blankAmongPending(tiles, first), QRegion(tile(0, 0)));
    QRegion expected;
    for (const QRect &part : blank)
        expected += part;
    QCOMPARE(blankAmongPending(tiles, second), expected);
    QVERIFY(tiles.isDrawn(first.center()));
    if (second.intersects(QRect(0, 0, 100, 70)))
        QVERIFY(tiles.isDrawn((second & QRect(0, 0, 100, 70)).center()));
}

void TilesTest::changesComeAsFewRectangles()
{
    Tiles tiles = surface();
    // An L of tiles: the full first column and the two tiles right of its foot.
    tiles.draw(QRect(0, 0, 10, 70));
    tiles.draw(QRect(40, 64, 60, 6));
    QCOMPARE(tiles.takeChanged(), (QList<QRect>{tile(0, 0, 1, 2), tile(0, 2, 4)}));
    QCOMPARE(tiles.takeChanged(), QList<QRect>{});
    tiles.draw(QRect(0, 0, 1, 1));
    QCOMPARE(tiles.takeChanged(), QList<QRect>{tile(0, 0)});
}

// The window's dirty region is built by appending each rectangle to it, and
// on a real X server each rectangle of it is a request of its own: they
// must come as Qt's region keeps them, in bands, none more.
void TilesTest::changesComeAsARegionHoldsThem_data()
{
    QTest::addColumn<QList<QRect>>("drawn"); // tiles: column, row, columns, rows
    QTest::newRow("a staircase") << QList<QRect>{{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1}};
    QTest::newRow("a run that goes on below beside one that ends") << QList<QRect>{{0, 0, 1, 2}, {2, 0, 2, 1}};
    QTest::newRow("rows alike, then another") << QList<QRect>{{0, 0, 2, 2}, {3, 0, 1, 2}, {1, 2, 3, 1}};
    QTest::newRow("two runs that meet below") << QList<QRect>{{0, 0, 1, 2}, {3, 0, 1, 2}, {0, 2, 4, 1}};
}

void TilesTest::changesComeAsARegionHoldsThem()
{
    QFETCH(QList<QRect>, drawn);
    Tiles tiles = surface();
    QRegion expected;
    for (const QRect &t : drawn) {
        const QRect area = tile(t.x(), t.y(), t.width(), t.height());
        tiles.draw(area.adjusted(1, 1, -1, -1));
        expected += area;
    }
    QCOMPARE(tiles.takeChanged(), QList<QRect>(expected.begin(), expected.end()));
}

void TilesTest::clearingLeavesTilesBlank()
{
    Tiles tiles = surface();
    tiles.draw(QRect(0, 0, 40, 10));
    tiles.takeChanged();
    tiles.clear();
    QVERIFY(!tiles.isDrawn(QPoint(5, 5)));
    QVERIFY(!tiles.isDrawn(QPoint(35, 5)));
    // What was drawn must be shown blank; nothing else changed.
    QCOMPARE(tiles.takeChanged(), QList<QRect>{tile(0, 0, 2)});
    QCOMPARE(blankAmongPending(tiles, QRect(0, 0, 40, 10)), QRegion(tile(0, 0, 2)));
}

void TilesTest::resizingKeepsWhatStillFits()
{
    Tiles tiles = surface();
    tiles.draw(QRect(0, 0, 1, 1));
    tiles.draw(QRect(99, 69, 1, 1));
    tiles.settlePending();
    tiles.resize(QSize(64, 200));
    QVERIFY(tiles.isDrawn(QPoint(0, 0)));
    QVERIFY(!tiles.isDrawn(QPoint(10, 150)));
    // The far corner did not fit the narrower size: back at the old one it is blank.
    tiles.resize(QSize(100, 70));
    QVERIFY(!tiles.isDrawn(QPoint(99, 69)));
    QVERIFY(tiles.isDrawn(QPoint(0, 0)));
    tiles.reset(QSize(64, 200));
    QVERIFY(!tiles.isDrawn(QPoint(0, 0)));
}

void TilesTest::coverSplitsDrawnFromBlank()
{
    Tiles tiles = surface();
    tiles.draw(QRect(40, 40, 1, 1));
    tiles.settlePending();
    QList<QRect> drawn, blank;
    QRegion covered;
    const QRect area(10, 10, 80, 50);
    tiles.cover(area, [&](const QRect &part, bool isDrawn) {
        (isDrawn ? drawn : blank).append(part);
        QVERIFY(!covered.intersects(part));
        covered += part;
    });
    QCOMPARE(drawn, QList<QRect>{tile(1, 1) & area});
    QCOMPARE(covered, QRegion(area));
}

// A kept drawing is copied back only into the tiles drawn on since: one
// left marked kept after a clear and a new drawing would keep the new pixels.
void TilesTest::keptTilesStayKeptUntilDrawnOn()
{
    Tiles tiles = surface();
    tiles.draw(tile(0, 0, 2));
    tiles.settlePending();
    tiles.keep();
    tiles.draw(QRect(40, 5, 1, 1));
    tiles.draw(QRect(70, 5, 1, 1)); // a tile the kept drawing did not hold
    tiles.settlePending();
    tiles.clear();
    QVERIFY(tiles.isKept(0, 0));
    QVERIFY(!tiles.isKept(1, 0));
    QVERIFY(!tiles.isKept(2, 0));
    // Drawn on, then cleared before it was painted: its pixels are untouched.
    tiles.draw(QRect(5, 5, 1, 1));
    tiles.clear();
    QVERIFY(tiles.isKept(0, 0));
    tiles.resize(QSize(100, 70));
    QVERIFY(!tiles.isKept(0, 0));
}

void TilesTest::aLineMarksEveryTileItInks_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("width");
    QTest::newRow("along a column's edge") << QPointF(32, 5) << QPointF(32, 60) << 2;
    QTest::newRow("along a row's edge") << QPointF(5, 32) << QPointF(95, 32) << 2;
    QTest::newRow("a pixel short of a column's edge") << QPointF(63, 5) << QPointF(63, 60) << 3;
    // The pen reaches past the row its middle has crossed into, here near a column's edge.
    QTest::newRow("shallow, downwards across a row's edge") << QPointF(30, 29) << QPointF(99, 36) << 5;
    QTest::newRow("shallow, upwards across a row's edge") << QPointF(30, 36) << QPointF(99, 29) << 5;
    QTest::newRow("shallow, from the left edge across a row's") << QPointF(0, 29) << QPointF(99, 36) << 5;
    QTest::newRow("slanting across tile corners") << QPointF(1, 1) << QPointF(99, 69) << 3;
    QTest::newRow("steep, upwards") << QPointF(31, 69) << QPointF(34, 0) << 1;
    QTest::newRow("thick, right to left") << QPointF(97, 10) << QPointF(3, 60) << 5;
    QTest::newRow("no length, a round cap") << QPointF(64, 32) << QPointF(64, 32) << 4;
}

// A tile the pen inks but the tiles do not mark shows blank on the screen.
void TilesTest::aLineMarksEveryTileItInks()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, width);
    QImage inked(100, 70, QImage::Format_RGB32);
    inked.fill(Qt::white);
    QPainter painter(&inked);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    painter.end();
    Tiles tiles = surface();
    tiles.drawLine(from, to, width);
    for (int y = 0; y < inked.height(); ++y)
        for (int x = 0; x < inked.width(); ++x)
            if (inked.pixel(x, y) != QColor(Qt::white).rgb() && !tiles.isDrawn(QPoint(x, y)))
                QFAIL(qPrintable(QString("pixel (%1, %2) inked in an unmarked tile").arg(x).arg(y)));
}

QTEST_APPLESS_MAIN(TilesTest)
#include "tst_tiles.moc"
