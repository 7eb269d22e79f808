#pragma once

#include "platform/tiles.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

#include <optional>

namespace platform {

constexpr double twipsPerPixel = 15;

// A widget that keeps what is drawn on it in an image of its own and only
// copies that image to the screen, so exposes never lose a drawing.
class Canvas : public QWidget
{
public:
    // How much image a canvas holds: a chart is drawn on all over, while the
    // window's own surface holds a few printed lines in its top left corner.
    enum Extent { WholeWidget, AsDrawn };
    Canvas(QColor background, Extent extent, QWidget *parent = nullptr);

    // Draws with paint(QPainter &) on the kept drawing, fitted to the widget's
    // present size, within the area given in logical pixels, which is then
    // shown. The painter is never the caller's to keep.
    template <typename Paint>
    void draw(const QRectF &area, Paint paint)
    {
        if (QPainter *painter = begin(area))
            paint(*painter);
    }
    void clear();

    struct Shaped
    {
        QStaticText text;
        double advance, height;
    };
    // Text laid out in the present text font; the empty text gives the line height.
    const Shaped &shape(const QString &text);
    const QFont &printFont() const { return textFont; }
    void setFontSize(double points);
    void setFontBold(bool bold);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The kept drawing and the painter open on it. The painter ends before
    // the image changes or goes, and at the end of each batch of drawing.
    class Sheet
    {
    public:
        ~Sheet() { end(); }
        const QImage &image() const { return kept; }
        QPainter &painter();
        void end() { open.reset(); }
        void replace(QImage image);

    private:
        QImage kept;
        std::optional<QPainter> open;
    };

    QPainter *begin(const QRectF &area);
    void fit(bool keepDrawing);
    // Makes the image hold the tiles of the area, for an extent that grows.
    bool cover(const QRect &area);
    void scheduleUpdate();
    void updateChanged();
    void fontChanged();

    const QColor background;
    const Extent extent;
    Sheet sheet;
    Tiles tiles;
    QSize fitted; // the logical size the tiles were laid out for
    QSize held{0, 0}; // the logical size of the image, at its top left
    qreal fittedRatio = 0;
    bool updateScheduled = false;
    QFont textFont;
    QString fontKey;
    // Shaping text costs more than drawing it, and the same few numbers come
    // back at every redraw.
    QHash<QString, Shaped> shaped;
};

} // namespace platform
