#pragma once

#include "platform/runtime.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {

QColor shownColor(Color color);

// A widget that keeps what is drawn on it in an image of its own and only
// copies that image to the screen, so exposes never lose a drawing.
class Canvas : public QWidget
{
public:
    explicit Canvas(QColor background, QWidget *parent = nullptr);

    // A painter on the image, fitted to the widget's present size, for drawing
    // within the logical area given, which will be shown and later cleared;
    // null when no image can be had. It stays open until the next paint event.
    QPainter *paintOn(const QRectF &area);
    QPaintDevice *device();
    struct Shaped
    {
        QStaticText text;
        double advance, height;
    };
    // Text laid out in the present text font; the empty text gives the line height.
    const Shaped &shape(const QString &text);
    QPointF toPixel(double x, double y) const;
    QPointF toUser(QPointF pixel) const;
    void clear();

    // Twips until a user scale is set; a user scale stretches with the widget.
    bool userScale = false;
    double scaleLeft = 0, scaleTop = 0, scaleWidth = 1, scaleHeight = 1;
    double currentX = 0, currentY = 0;
    int drawWidth = 1;
    Color foreColor = Black;
    QFont textFont;
    QColor background;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fit(bool keepDrawing);
    QPainter &imagePainter();
    void scheduleUpdate();
    void updatePending();
    // Tiles of the image, so that clearing and showing touch only the parts
    // drawn on: the axes and a plot cover little of a large chart.
    static constexpr int tile = 32;
    enum TileState : unsigned char { Drawn = 1, Pending = 2 };
    QRect tileRect(int column, int row) const { return {column * tile, row * tile, tile, tile}; }
    bool drawnAt(int column, int row) const;
    template <typename Visit>
    void forTiles(const QRect &area, Visit visit);

    QImage image;
    std::unique_ptr<QPainter> open;
    int columns = 0, rows = 0;
    bool updateScheduled = false;
    std::vector<unsigned char> tiles;
    // Shaping text costs more than drawing it, and the same few numbers come
    // back at every redraw.
    QHash<QString, Shaped> shaped;
};

} // namespace platform
