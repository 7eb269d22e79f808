#pragma once

#include "platform/tiles.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

#include <vector>

namespace platform {

constexpr double twipsPerPixel = 15;

// A widget that keeps what is drawn on it and only copies that to the
// screen, so exposes never lose a drawing.
class Canvas : public QWidget
{
public:
    // How a canvas keeps its drawing: a chart is drawn on all over, while
    // the window's own surface holds a few printed lines in its top left
    // corner, so it keeps only the tiles drawn on.
    enum Extent { WholeWidget, AsDrawn };
    Canvas(QColor background, Extent extent, QWidget *parent = nullptr);

    struct Shaped
    {
        QStaticText text;
        double advance, height;
    };

    // Drawing, in logical pixels of the widget at its present size. It is
    // painted when a part of the widget where it lies is next shown.
    // A dot width pixels across with its top left corner here.
    void dot(QPoint corner, int width, QColor ink);
    // A line between pixel centres, with round caps.
    void line(QPointF from, QPointF to, int width, QColor ink);
    // Text in the present text font, its top left corner here.
    void print(QPointF corner, const Shaped &text, QColor ink);
    void clear();

    // The drawing made between these two calls on a clear canvas comes out
    // the same whenever the same drawing comes again at the same size: the
    // second time its pixels are copied instead of painted.
    void beginReuse();
    void endReuse();

    // Text laid out in the present text font; the empty text gives the line height.
    const Shaped &shape(const QString &text);
    const QFont &printFont() const { return textFont; }
    void setFontSize(double points);
    void setFontBold(bool bold);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // One drawing operation, kept until it is painted.
    struct Mark
    {
        enum Kind : unsigned char { Dot, Line, Text } kind;
        QRgb ink;
        int width;
        QPointF from, to;
        QRect area; // every pixel it may touch
        QStaticText text;
        QFont font;
        bool operator==(const Mark &other) const;
    };
    static void paint(QPainter &painter, const Mark &mark);
    void add(Mark mark);
    // Paints every kept mark, in order, onto the kept pixels.
    void render();
    void renderWhole();
    void renderTiles();
    void fit(bool keepDrawing);
    bool whole() const;
    // The tile's pixels in the image of the whole drawing, or in its own slot.
    QRect devicePart(int column, int row, QPoint origin = QPoint(0, 0)) const;
    void copyTile(const uchar *from, qsizetype fromLine, uchar *to, qsizetype toLine, QSize pixels) const;
    void fillTile(uchar *to, qsizetype toLine, QSize pixels) const;
    int &slotAt(int column, int row) { return tileSlots[size_t(row) * size_t(tiles.columns()) + size_t(column)]; }
    void releaseSlots();
    void scheduleUpdate();
    void updateChanged();
    void fontChanged();

    const QColor background;
    const Extent extent;
    Tiles tiles;
    QSize fitted; // the logical size the tiles were laid out for
    qreal fittedRatio = 0;
    // The drawing is kept whole in one image while it is small, and as the
    // pixels of its drawn tiles otherwise.
    QImage image;
    TilePixels pixels;
    std::vector<int> tileSlots; // of each tile in pixels, -1 for none
    std::vector<Mark> marks; // not painted yet
    QRect marked; // the area they cover
    bool updateScheduled = false;

    // The drawing kept by endReuse(), as its marks and its tiles' pixels.
    struct Reused
    {
        QSize size;
        qreal ratio = 0;
        std::vector<Mark> marks;
        std::vector<std::pair<QPoint, int>> tiles; // place and slot
    };
    Reused reused;
    bool reusing = false;

    QFont textFont;
    QString fontKey;
    // Shaping text costs more than drawing it, and the same few numbers come
    // back at every redraw.
    QHash<QString, Shaped> shaped;
};

} // namespace platform
