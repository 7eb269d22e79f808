#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QPaintEvent>

namespace platform {

QPainter &Canvas::Sheet::painter()
{
    if (!open)
        open.emplace(&kept);
    return *open;
}

void Canvas::Sheet::replace(QImage image)
{
    end();
    kept = std::move(image);
}

Canvas::Canvas(QColor background, Extent extent, QWidget *parent)
    : QWidget(parent), background(background), extent(extent), textFont(QWidget::font()), fontKey(textFont.key())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

QPainter *Canvas::begin(const QRectF &area)
{
    fit(true);
    const QRect aligned = area.toAlignedRect();
    if (!cover(aligned))
        return nullptr;
    QPainter &painter = sheet.painter();
    for (const QRect &blank : tiles.draw(aligned))
        painter.fillRect(blank, background);
    scheduleUpdate();
    return &painter;
}

void Canvas::fit(bool keepDrawing)
{
    const qreal ratio = devicePixelRatioF();
    if (fitted == size() && fittedRatio == ratio)
        return;
    fitted = size();
    fittedRatio = ratio;
    if (!keepDrawing || sheet.image().isNull()) {
        tiles.reset(fitted);
        sheet.replace(QImage());
        held = QSize(0, 0);
        update();
        return;
    }
    tiles.resize(fitted);
    const QImage old = sheet.image();
    const QRect kept = QRect(QPoint(0, 0), held) & rect();
    held = kept.size();
    QImage image(held * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    if (!image.isNull()) {
        QPainter copy(&image);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(kept, old, QRectF(QPointF(0, 0), QSizeF(kept.size()) * old.devicePixelRatio()));
    }
    sheet.replace(image);
    update();
}

bool Canvas::cover(const QRect &area)
{
    const QRect widget(QPoint(0, 0), fitted);
    QRect wanted = widget;
    if (extent == AsDrawn) {
        const QRect touched = area & widget;
        if (touched.isEmpty())
            return !sheet.image().isNull();
        // Whole tiles, and at least twice as far as before, so that a few
        // more printed lines do not copy the image each time.
        const QPoint corner((touched.right() / Tiles::side + 1) * Tiles::side,
                            (touched.bottom() / Tiles::side + 1) * Tiles::side);
        wanted = QRect(QPoint(0, 0), QSize(corner.x(), corner.y()).expandedTo(held))
                 & widget;
        if (!QRect(QPoint(0, 0), held).contains(wanted))
            wanted = QRect(QPoint(0, 0), wanted.size().expandedTo(held * 2)) & widget;
    }
    if (QRect(QPoint(0, 0), held).contains(wanted) && !sheet.image().isNull())
        return true;
    const qreal ratio = fittedRatio;
    QImage image(wanted.size() * ratio, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.setDevicePixelRatio(ratio);
    if (!sheet.image().isNull()) {
        QPainter copy(&image);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(QPoint(0, 0), sheet.image());
        // A tile drawn on at the old edge reaches past it into pixels never set.
        for (const QRect &part : QRegion(wanted).subtracted(QRect(QPoint(0, 0), held)))
            tiles.cover(part, [&](const QRect &drawnPart, bool drawn) {
                if (drawn)
                    copy.fillRect(drawnPart, background);
            });
    }
    sheet.replace(image);
    held = wanted.size();
    return true;
}

void Canvas::clear()
{
    fit(false);
    tiles.clear();
    scheduleUpdate();
}

const Canvas::Shaped &Canvas::shape(const QString &text)
{
    const QString key = fontKey + QChar(0) + text;
    auto found = shaped.constFind(key);
    if (found == shaped.cend()) {
        if (shaped.size() > 2000)
            shaped.clear();
        const QFontMetricsF metrics(textFont, this);
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.prepare(QTransform(), textFont);
        found = shaped.insert(key, {layout, metrics.horizontalAdvance(text), metrics.height()});
    }
    return *found;
}

void Canvas::setFontSize(double points)
{
    textFont.setPointSizeF(points);
    fontChanged();
}

void Canvas::setFontBold(bool bold)
{
    textFont.setBold(bold);
    fontChanged();
}

void Canvas::fontChanged()
{
    fontKey = textFont.key();
}

void Canvas::paintEvent(QPaintEvent *event)
{
    sheet.end();
    QPainter screen(this);
    const QImage &image = sheet.image();
    const qreal ratio = image.devicePixelRatio();
    const QRect inImage(QPoint(0, 0), image.isNull() ? QSize(0, 0) : held);
    const QRect right(inImage.width(), 0, width(), height()), below(0, inImage.height(), inImage.width(), height());
    for (const QRect &area : event->region()) {
        // Beyond the image lies only the background, and so do blank tiles.
        for (const QRect &outside : {area & right, area & below})
            if (!outside.isEmpty())
                screen.fillRect(outside, background);
        tiles.cover(area & inImage, [&](const QRect &part, bool drawn) {
            if (drawn)
                screen.drawImage(part, image, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
            else
                screen.fillRect(part, background);
        });
    }
}

void Canvas::scheduleUpdate()
{
    if (updateScheduled)
        return;
    updateScheduled = true;
    QMetaObject::invokeMethod(this, &Canvas::updateChanged, Qt::QueuedConnection);
}

// Everything drawn in one handler is shown at once, as a few rectangles: many
// small update() calls would make the widget's dirty region slow to grow.
void Canvas::updateChanged()
{
    updateScheduled = false;
    sheet.end();
    QRegion changed;
    for (const QRect &part : tiles.takeChanged())
        changed += part;
    update(changed);
}

} // namespace platform
