// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A widget that keeps its drawing and only copies it to the screen.

#include "platform/drawing/tiles.h"
#include "platform/drawing/user_scale.h"

#include <QCache>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A widget that keeps what is drawn on it and only copies that to the
// screen, so exposes never lose a drawing.
class Canvas : public QWidget
{
public:
    // How far a canvas's image reaches: a chart is drawn on all over, while
    // the window's own surface holds a few printed lines in its top left
    // corner, so its image reaches only as far as the tiles drawn on.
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

    // The drawing made between these two calls on a clear canvas, which
    // depends on nothing but the canvas's size, its text font and the
    // settings given: drawn once for them, it is copied in by beginReuse(),
    // which then says so, whenever they come again.
    bool beginReuse(const std::string &settings);
    void endReuse();

    // Text laid out in the present text font; the empty text gives the line height.
    const Shaped &shape(const QString &text);
    const QFont &printFont() const { return textFont; }
    void setFontSize(double points);
    void setFontBold(bool bold);

    // Where user units fall on the widget at its present size, in logical pixels, and back.
    const UserScale &userScale() const { return scale; }
    void setUserScale(const UserScale &userScale) { scale = userScale; }
    QPointF toPixel(double x, double y) const { return scale.toPixel(x, y, size()); }
    QPointF toUser(QPointF pixel) const { return scale.toUser(pixel, size()); }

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
        struct Printed
        {
            QStaticText text;
            QFont font;
        };
        std::optional<Printed> printed;
    };
    static void paint(QPainter &painter, const Mark &mark);
    // A round dot width pixels across, row by row: the painter's own small
    // ellipses come out a pixel or two short. Gives each row's first and last pixel.
    template <typename Row>
    static void dotRows(int width, Row visit)
    {
        const double radius = width / 2.0;
        for (int row = 0; row < width; ++row) {
            const double dy = row + 0.5 - radius;
            const double half = std::sqrt(std::max(radius * radius - dy * dy, 0.0));
            const int first = int(std::ceil(radius - half - 0.5));
            visit(row, first, width - 1 - first);
        }
    }
    void add(Mark mark);
    // Paints every kept mark, in order, into the image; false where the
    // image cannot be made.
    void render();
    bool paintMarks();
    // Fills a dot's pixels within the area straight into pixels whose top
    // left corner lies at the area's, ratio device pixels to a pixel, as the
    // painter fills them: a painter costs more than a few small dots.
    static void writeDot(const Mark &dot, const QRect &area, int ratio, uchar *bits, qsizetype line);
    // Where the pixels cannot be had, the drawing is dropped: the canvas
    // shows its background, as Qt's own widgets show nothing then.
    void dropDrawing();
    // Makes the image hold the tiles up to these columns and rows, keeping
    // what it held; false where it cannot be made.
    bool hold(const QRect &tileSpan);
    void fit(bool keepDrawing);
    // What is drawn within the area, as one picture at the fitted ratio.
    QImage picture(const QRect &area);
    // Puts a picture of the drawn tiles' pixels back into them.
    void restore(const QImage &picture);
    // Whether tiles are a whole number of device pixels a side, as an image
    // that ends at a tile's edge and a reused drawing need.
    bool tilesLineUp() const;
    // Whether each pixel is a whole number of device pixels a side, where
    // copies and dots land on them exactly without the painter's help.
    bool wholePixels() const { return fittedRatio == std::floor(fittedRatio); }
    // An image of a logical size at a device pixel ratio.
    static QImage deviceImage(QSize logical, qreal ratio);
    QRect devicePart(const QRect &logical) const;
    // Fits the drawing to the widget and paints the marks that meet the region.
    void prepareToShow(const QRegion &region);
    // Copies the drawn tiles that meet the area, and fills the blank ones.
    void showPart(QPainter &painter, const QRect &area);
    // Copies a part of the image, as it lies in the widget.
    void drawPart(QPainter &painter, const QRect &part);
    void scheduleUpdate();
    void updateChanged();
    void fontChanged();

    const QColor background;
    const Extent extent;
    UserScale scale;
    Tiles tiles;
    QSize fitted; // the logical size the tiles were laid out for
    qreal fittedRatio = 0;
    bool drawable = false; // whether pixels can be had at that size and ratio
    // The drawn tiles' pixels, from the top left corner: a chart's image
    // holds the whole widget, and the window's only as far as its printed
    // lines reach. What it holds in blank tiles is never shown.
    QImage image;
    std::vector<Mark> marks; // not painted yet
    QRect marked; // the area they cover
    bool updateScheduled = false;

    // The drawing kept by endReuse(): each run of its drawn tiles along a
    // row, with their pixels, copied back into those drawn on since.
    struct Run
    {
        QRect area;
        QImage pixels;
    };
    struct Reused
    {
        QSize size;
        qreal ratio = 0;
        std::string settings;
        QString font;
        std::vector<Run> runs;
    };
    Reused reused;
    Reused recording; // while a drawing to be reused is made
    bool reusing = false;

    QFont textFont;
    QString fontKey;
    // Shaping text costs more than drawing it, and the same few numbers come
    // back at every redraw; the texts least used lately go first.
    QCache<QString, Shaped> shaped{2000};
};

} // namespace platform
