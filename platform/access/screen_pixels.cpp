// SPDX-License-Identifier: GPL-3.0-or-later
// Extents for assistive technology in the screen's pixels, for the program's widgets and Qt's.

#include "platform/access/screen_pixels.h"

#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace platform {

QRect toScreenPixels(const QRect &logical, const QWindow *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen || logical.isNull())
        return logical;
    // Qt keeps a screen's top left corner where the screen's pixels have it,
    // and scales from there.
    const qreal scale = window->devicePixelRatio();
    const QPointF origin = screen->geometry().topLeft();
    const auto pixel = [&](QPoint point) {
        const QPointF scaled = (QPointF(point) - origin) * scale + origin;
        return QPoint(int(std::lround(scaled.x())), int(std::lround(scaled.y())));
    };
    // Both corners scaled, so that neighbours still meet.
    return QRect(pixel(logical.topLeft()), pixel(logical.topLeft() + QPoint(logical.width(), logical.height())) -
                                               QPoint(1, 1));
}

QRect ScreenPixelsWidget::rect() const
{
    return toScreenPixels(QAccessibleWidget::rect(), window());
}

namespace {

// Qt's own interface of a widget, which it keeps under an id of its own as
// long as the widget lives: everything but the extents is its.
class ScreenPixelsAccessible : public QAccessibleInterface
{
public:
    explicit ScreenPixelsAccessible(QAccessibleInterface *qts) : qts(QAccessible::uniqueId(qts)) {}

    bool isValid() const override { return own() && own()->isValid(); }
    QObject *object() const override { return own() ? own()->object() : nullptr; }
    QWindow *window() const override { return own() ? own()->window() : nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return own() ? own()->relations(match) : QList<QPair<QAccessibleInterface *, QAccessible::Relation>>();
    }
    QAccessibleInterface *focusChild() const override { return own() ? own()->focusChild() : nullptr; }
    // Its children's extents are in the screen's pixels too: so is the place asked.
    QAccessibleInterface *childAt(int x, int y) const override { return own() ? own()->childAt(x, y) : nullptr; }
    QAccessibleInterface *parent() const override { return own() ? own()->parent() : nullptr; }
    QAccessibleInterface *child(int index) const override { return own() ? own()->child(index) : nullptr; }
    int childCount() const override { return own() ? own()->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return own() ? own()->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text kind) const override { return own() ? own()->text(kind) : QString(); }
    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (own())
            own()->setText(kind, text);
    }
    QRect rect() const override { return own() ? toScreenPixels(own()->rect(), own()->window()) : QRect(); }
    QAccessible::Role role() const override { return own() ? own()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override { return own() ? own()->state() : QAccessible::State(); }
    QColor foregroundColor() const override { return own() ? own()->foregroundColor() : QColor(); }
    QColor backgroundColor() const override { return own() ? own()->backgroundColor() : QColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return own() ? own()->interface_cast(type) : nullptr;
    }

private:
    QAccessibleInterface *own() const { return QAccessible::accessibleInterface(qts); }

    const QAccessible::Id qts;
};

QAccessibleInterface *screenPixelsAccessible(const QString &, QObject *object)
{
    // While Qt makes its own interface of this widget, which this factory
    // is asked for again, and only then. Qt's cache then holds both for the
    // widget, as it does for one asked while it is being made, finds this
    // one first and deletes both with the widget.
    static QSet<QObject *> asking;
    if (!object->isWidgetType() || asking.contains(object))
        return nullptr;
    asking.insert(object);
    QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(object);
    asking.remove(object);
    return qts ? new ScreenPixelsAccessible(qts) : nullptr;
}

} // namespace

void installScreenPixelsAccessible()
{
    static const bool installed = (QAccessible::installFactory(screenPixelsAccessible), true);
    (void)installed;
}

} // namespace platform
