#pragma once

#include "platform/runtime.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

namespace platform {

QColor shownColor(Color color);

// A widget that keeps what is drawn on it in an image of its own and only
// copies that image to the screen, so exposes never lose a drawing.
class Canvas : public QWidget
{
public:
    explicit Canvas(QColor background, QWidget *parent = nullptr);

    // The image fitted to the widget's present size; null when it cannot be had.
    QImage &surface();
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
    QImage image;
};

} // namespace platform
