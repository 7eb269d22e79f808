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

bool Canvas::drawnAt(int column, int row) const
{
    return column < columns && row < rows && (tiles[size_t(row * columns + column)] & Drawn);
}

// Calls visit(first, last, value) for every run of neighbouring columns, from
// `from` to `to`, over which has(column) gives the same value.
template <typename Has, typename Visit>
static void forRuns(int from, int to, Has has, Visit visit)
{
    int start = from;
    for (int column = from + 1; column <= to + 1; ++column) {
        if (column <= to && has(column) == has(start))
            continue;
        visit(start, column - 1, has(start));
        start = column;
    }
}

QPainter &Canvas::imagePainter()
{
    if (!open)
        open = std::make_unique<QPainter>(&image);
    return *open;
}

// Visits the column and row of every tile of the image that meets the area.
template <typename Visit>
void Canvas::forTiles(const QRect &area, Visit visit)
{
    const QRect inside = area & QRect(0, 0, columns * tile, rows * tile);
    if (inside.isEmpty())
        return;
    for (int row = inside.top() / tile; row <= inside.bottom() / tile; ++row)
        for (int column = inside.left() / tile; column <= inside.right() / tile; ++column)
            visit(column, row);
}

void Canvas::fit(bool keepDrawing)
{
    const qreal ratio = devicePixelRatioF();
    const QSize logical = size().expandedTo(QSize(1, 1));
    if (image.size() == logical * ratio && image.devicePixelRatio() == ratio)
        return;
    open.reset();
    QImage fitted(logical * ratio, QImage::Format_RGB32);
    const int newColumns = (logical.width() + tile - 1) / tile, newRows = (logical.height() + tile - 1) / tile;
    std::vector<unsigned char> newTiles(size_t(newColumns) * size_t(newRows));
    // Tiles are filled with the background when first drawn on, not here.
    if (!fitted.isNull()) {
        fitted.setDevicePixelRatio(ratio);
        if (keepDrawing && !image.isNull()) {
            QPainter copy(&fitted);
            const qreal oldRatio = image.devicePixelRatio();
            forTiles(QRect(QPoint(0, 0), logical), [&](int column, int row) {
                if (!drawnAt(column, row) || column >= newColumns || row >= newRows)
                    return;
                const QRect part = tileRect(column, row);
                copy.drawImage(part, image, QRectF(QPointF(part.topLeft()) * oldRatio, QSizeF(part.size()) * oldRatio));
                newTiles[size_t(row * newColumns + column)] = Drawn;
            });
        }
    }
    image = fitted;
    update();
    columns = image.isNull() ? 0 : newColumns;
    rows = image.isNull() ? 0 : newRows;
    tiles = std::move(newTiles);
}

QPainter *Canvas::paintOn(const QRectF &area)
{
    fit(true);
    if (image.isNull())
        return nullptr;
    QPainter &painter = imagePainter();
    scheduleUpdate();
    forTiles(area.toAlignedRect(), [&](int column, int row) {
        unsigned char &state = tiles[size_t(row * columns + column)];
        if (!(state & Drawn))
            painter.fillRect(tileRect(column, row), background);
        state = Drawn | Pending;
    });
    return &painter;
}

QPaintDevice *Canvas::device()
{
    fit(true);
    return image.isNull() ? static_cast<QPaintDevice *>(this) : &image;
}

const Canvas::Shaped &Canvas::shape(const QString &text)
{
    const QString key = textFont.key() + QChar(0) + text;
    auto found = shaped.constFind(key);
    if (found == shaped.cend()) {
        if (shaped.size() > 2000)
            shaped.clear();
        const QFontMetricsF metrics(textFont, device());
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.prepare(QTransform(), textFont);
        found = shaped.insert(key, {layout, metrics.horizontalAdvance(text), metrics.height()});
    }
    return *found;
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
    // Only what was drawn needs erasing; a new size needs nothing kept.
    fit(false);
    scheduleUpdate();
    forTiles(rect(), [&](int column, int row) {
        unsigned char &state = tiles[size_t(row * columns + column)];
        if (!(state & Drawn))
            return;
        imagePainter().fillRect(tileRect(column, row), background);
        state = Pending;
    });
    currentX = 0;
    currentY = 0;
}

void Canvas::paintEvent(QPaintEvent *event)
{
    open.reset();
    QPainter screen(this);
    const qreal ratio = image.devicePixelRatio();
    const auto show = [&](const QRect &part, bool drawn) {
        if (drawn)
            screen.drawImage(part, image, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        else
            screen.fillRect(part, background);
    };
    // Tiles never drawn on hold only the background; so does whatever lies
    // beyond the image after a change of size that nothing was drawn since.
    // Runs of alike tiles along a row are shown at once.
    for (const QRect &area : event->region()) {
        show(area & QRect(columns * tile, 0, width(), height()), false);
        show(area & QRect(0, rows * tile, width(), height()), false);
        const QRect inside = area & QRect(0, 0, columns * tile, rows * tile);
        if (inside.isEmpty())
            continue;
        for (int row = inside.top() / tile; row <= inside.bottom() / tile; ++row)
            forRuns(
                inside.left() / tile, inside.right() / tile, [&](int column) { return drawnAt(column, row); },
                [&](int first, int last, bool drawn) {
                    show(inside & QRect(first * tile, row * tile, (last - first + 1) * tile, tile), drawn);
                });
    }
}

void Canvas::scheduleUpdate()
{
    if (updateScheduled)
        return;
    updateScheduled = true;
    QMetaObject::invokeMethod(this, &Canvas::updatePending, Qt::QueuedConnection);
}

// One region of row runs for everything drawn since the last call: hundreds
// of separate update() calls would make the widget's dirty region slow to grow.
void Canvas::updatePending()
{
    updateScheduled = false;
    QList<QRect> runs;
    for (int row = 0; row < rows; ++row)
        forRuns(
            0, columns - 1, [&](int column) { return bool(tiles[size_t(row * columns + column)] & Pending); },
            [&](int first, int last, bool pending) {
                if (pending)
                    runs.append(QRect(first * tile, row * tile, (last - first + 1) * tile, tile));
            });
    for (unsigned char &state : tiles)
        state &= Drawn;
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    update(region);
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
    const QPointF pixel = canvas->toPixel(x, y);
    const int width = std::max(canvas->drawWidth, 1);
    const int left = int(std::floor(pixel.x())) - width / 2, top = int(std::floor(pixel.y())) - width / 2;
    QPainter *painter = canvas->paintOn(QRectF(left, top, width, width));
    if (!painter)
        return;
    // A round dot width pixels across, row by row: the painter's own small
    // ellipses come out a pixel or two short.
    const double radius = width / 2.0;
    for (int row = 0; row < width; ++row) {
        const double dy = row + 0.5 - radius;
        const double half = std::sqrt(std::max(radius * radius - dy * dy, 0.0));
        const int first = int(std::ceil(radius - half - 0.5)), last = width - 1 - first;
        painter->fillRect(left + first, top + row, last - first + 1, 1, shownColor(color));
    }
}

void Surface::Line(double x1, double y1, double x2, double y2, Color color)
{
    canvas->currentX = x2;
    canvas->currentY = y2;
    const QPointF from = pixelCentre(canvas->toPixel(x1, y1)), to = pixelCentre(canvas->toPixel(x2, y2));
    const double reach = canvas->drawWidth / 2.0 + 1;
    QPainter *painter = canvas->paintOn(QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach));
    if (!painter)
        return;
    painter->setPen(QPen(shownColor(color), canvas->drawWidth, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(from, to);
}

void Surface::LineStep(double dx1, double dy1, double dx2, double dy2)
{
    const double x1 = canvas->currentX + dx1, y1 = canvas->currentY + dy1;
    Line(x1, y1, x1 + dx2, y1 + dy2, canvas->foreColor);
}

void Surface::Print(std::initializer_list<PrintItem> items, LineEnd end)
{
    for (const PrintItem &item : items) {
        const Canvas::Shaped &text = canvas->shape(QString::fromStdString(item.text()));
        const QPointF at = canvas->toPixel(canvas->currentX, canvas->currentY);
        const QPointF corner(std::floor(at.x()), std::floor(at.y()));
        if (QPainter *painter = canvas->paintOn(QRectF(corner, QSizeF(text.advance, text.height)).adjusted(-2, -2, 2, 2))) {
            painter->setFont(canvas->textFont);
            painter->setPen(shownColor(canvas->foreColor));
            painter->drawStaticText(corner, text.text);
        }
        canvas->currentX = canvas->toUser(at + QPointF(text.advance, 0)).x();
    }
    if (end == NewLine) {
        const QPointF at = canvas->toPixel(canvas->currentX, canvas->currentY);
        canvas->currentX = canvas->userScale ? canvas->scaleLeft : 0;
        canvas->currentY = canvas->toUser(at + QPointF(0, canvas->shape(QString()).height)).y();
    }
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
