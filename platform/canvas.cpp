#include "platform/canvas.h"
#include "platform/surface.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace platform {

namespace {
constexpr double twipsPerPixel = 15;

// The pixel a user point falls in, and its centre, where dots and lines are drawn.
QPointF pixelCentre(QPointF pixel)
{
    return {std::floor(pixel.x()) + 0.5, std::floor(pixel.y()) + 0.5};
}
} // namespace

QColor shownColor(Color color)
{
    const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    if (color >= 0 && color <= 0xFFFFFF)
        return QColor(red, green, blue);
    // Outside 24 bits: the low 24 bits, darkened so that the plot always
    // stands out on the white chart.
    return QColor(red * 160 / 255, green * 160 / 255, blue * 160 / 255);
}

Canvas::Canvas(QColor background, QWidget *parent)
    : QWidget(parent), textFont(font()), background(background)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

QImage &Canvas::surface()
{
    const qreal ratio = devicePixelRatioF();
    const QSize wanted = (size().expandedTo(QSize(1, 1)) * ratio);
    if (image.size() != wanted || image.devicePixelRatio() != ratio) {
        QImage fitted(wanted, QImage::Format_RGB32);
        if (!fitted.isNull()) {
            fitted.setDevicePixelRatio(ratio);
            fitted.fill(background);
            if (!image.isNull()) {
                QPainter painter(&fitted);
                painter.drawImage(0, 0, image);
            }
        }
        image = fitted;
    }
    return image;
}

QPointF Canvas::toPixel(double x, double y) const
{
    if (!userScale)
        return {x / twipsPerPixel, y / twipsPerPixel};
    return {(x - scaleLeft) * width() / scaleWidth, (y - scaleTop) * height() / scaleHeight};
}

QPointF Canvas::toUser(QPointF pixel) const
{
    if (!userScale)
        return pixel * twipsPerPixel;
    return {scaleLeft + pixel.x() * scaleWidth / width(), scaleTop + pixel.y() * scaleHeight / height()};
}

void Canvas::clear()
{
    surface().fill(background);
    currentX = 0;
    currentY = 0;
    update();
}

void Canvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &shown = surface();
    if (shown.isNull())
        painter.fillRect(event->rect(), background);
    else
        painter.drawImage(event->rect(), shown, QRectF(event->rect().topLeft() * shown.devicePixelRatio(),
                                                       event->rect().size() * shown.devicePixelRatio()));
}

void Surface::Scale(double x1, double y1, double x2, double y2)
{
    canvas->userScale = true;
    canvas->scaleLeft = x1;
    canvas->scaleTop = y1;
    canvas->scaleWidth = x2 - x1;
    canvas->scaleHeight = y2 - y1;
}

void Surface::Cls()
{
    canvas->clear();
}

void Surface::PSet(double x, double y, Color color)
{
    canvas->currentX = x;
    canvas->currentY = y;
    QImage &image = canvas->surface();
    if (image.isNull())
        return;
    QPainter painter(&image);
    const QPointF pixel = canvas->toPixel(x, y);
    const int width = std::max(canvas->drawWidth, 1);
    // A round dot width pixels across, row by row: the painter's own small
    // ellipses come out a pixel or two short.
    const int left = int(std::floor(pixel.x())) - width / 2, top = int(std::floor(pixel.y())) - width / 2;
    const double radius = width / 2.0;
    for (int row = 0; row < width; ++row) {
        const double dy = row + 0.5 - radius;
        const double half = std::sqrt(std::max(radius * radius - dy * dy, 0.0));
        const int first = int(std::ceil(radius - half - 0.5)), last = width - 1 - first;
        painter.fillRect(left + first, top + row, last - first + 1, 1, shownColor(color));
    }
    canvas->update();
}

void Surface::Line(double x1, double y1, double x2, double y2, Color color)
{
    canvas->currentX = x2;
    canvas->currentY = y2;
    QImage &image = canvas->surface();
    if (image.isNull())
        return;
    QPainter painter(&image);
    painter.setPen(QPen(shownColor(color), canvas->drawWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(pixelCentre(canvas->toPixel(x1, y1)), pixelCentre(canvas->toPixel(x2, y2)));
    canvas->update();
}

void Surface::LineStep(double dx1, double dy1, double dx2, double dy2)
{
    const double x1 = canvas->currentX + dx1, y1 = canvas->currentY + dy1;
    Line(x1, y1, x1 + dx2, y1 + dy2, canvas->foreColor);
}

void Surface::Print(std::initializer_list<PrintItem> items, LineEnd end)
{
    QImage &image = canvas->surface();
    const QFontMetricsF metrics(canvas->textFont, image.isNull() ? static_cast<QPaintDevice *>(canvas) : &image);
    for (const PrintItem &item : items) {
        const QString text = QString::fromStdString(item.text());
        const QPointF at = canvas->toPixel(canvas->currentX, canvas->currentY);
        if (!image.isNull()) {
            QPainter painter(&image);
            painter.setFont(canvas->textFont);
            painter.setPen(shownColor(canvas->foreColor));
            painter.drawText(QPointF(std::floor(at.x()), std::floor(at.y()) + metrics.ascent()), text);
        }
        canvas->currentX = canvas->toUser(at + QPointF(metrics.horizontalAdvance(text), 0)).x();
    }
    if (end == NewLine) {
        const QPointF at = canvas->toPixel(canvas->currentX, canvas->currentY);
        canvas->currentX = canvas->userScale ? canvas->scaleLeft : 0;
        canvas->currentY = canvas->toUser(at + QPointF(0, metrics.height())).y();
    }
    canvas->update();
}

void Surface::setDrawWidth(int pixels) { canvas->drawWidth = pixels; }
void Surface::setForeColor(Color color) { canvas->foreColor = color; }
void Surface::setFontSize(double points) { canvas->textFont.setPointSizeF(points); }
void Surface::setFontBold(bool bold) { canvas->textFont.setBold(bold); }
int Surface::drawWidth() const { return canvas->drawWidth; }
Color Surface::foreColor() const { return canvas->foreColor; }
double Surface::fontSize() const { return canvas->textFont.pointSizeF(); }
bool Surface::fontBold() const { return canvas->textFont.bold(); }
double Surface::currentX() const { return canvas->currentX; }
double Surface::currentY() const { return canvas->currentY; }

} // namespace platform
