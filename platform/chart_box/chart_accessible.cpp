// SPDX-License-Identifier: GPL-3.0-or-later
// The chart box as a chart whose children are its plotted points, each pressable.

#include "platform/chart_box/chart_accessible.h"
#include "platform/chart_box/chart_box.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace platform {

namespace {

class PointAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PointAccessible(PictureWidget *box, int index) : box(box), index(index) {}
    bool isValid() const override { return box && index < int(box->points().size()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return box ? box->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(box.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return QString::fromStdString(box->points()[size_t(index)].name);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? box->screenRect(box->points()[size_t(index)]) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        state.focused = state.selected = isValid() && box->hasFocus() && box->cursor() == index;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    // As the left and the right mouse button press it.
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        if (action == pressAction())
            box->pressPoint(index, 1);
        else if (action == showMenuAction())
            box->pressPoint(index, 2);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction())
            return {QStringLiteral("Space")};
        if (action == showMenuAction())
            return {QStringLiteral("Shift+F10")};
        return {};
    }

    int pointIndex() const { return index; }

private:
    QPointer<PictureWidget> box;
    const int index;
};

// It keeps its children for as long as it lives, so that assistive
// technology always finds the same objects.
class ChartAccessible : public QAccessibleWidget
{
public:
    explicit ChartAccessible(PictureWidget *box) : QAccessibleWidget(box, QAccessible::Chart) {}
    ~ChartAccessible() override
    {
        for (QAccessible::Id id : std::as_const(children))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(box()->points().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto found = children.constFind(index);
        if (found == children.cend())
            found = children.insert(index, QAccessible::registerAccessibleInterface(new PointAccessible(box(), index)));
        return QAccessible::accessibleInterface(*found);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *point = dynamic_cast<const PointAccessible *>(child);
        return point && point->isValid() ? point->pointIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const auto &points = box()->points();
        for (int k = 0; k < int(points.size()); ++k)
            if (box()->screenRect(points[size_t(k)]).contains(x, y))
                return child(k);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return box()->hasFocus() ? child(box()->cursor()) : nullptr;
    }

private:
    PictureWidget *box() const { return static_cast<PictureWidget *>(widget()); }
    mutable QHash<int, QAccessible::Id> children;
};

} // namespace

QAccessibleInterface *chartAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<PictureWidget *>(object))
        return new ChartAccessible(box);
    return nullptr;
}

} // namespace platform
