// SPDX-License-Identifier: GPL-3.0-or-later
// The chart box as a chart whose children are its plotted points, each pressable: a grid's a table.

#include "platform/chart_box/chart_accessible.h"
#include "platform/access/screen_pixels.h"
#include "platform/chart_box/picture_widget.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <vector>

namespace platform {

namespace {

// A grid's rows are its printed lines; a single line is a list, not a table,
// though it answers as a table of one row.
struct Grid
{
    int rows = 0, columns = 0;
    explicit Grid(const std::vector<ChartPoint> &points)
    {
        for (const ChartPoint &point : points) {
            rows = std::max(rows, point.line + 1);
            columns = std::max(columns, point.column + 1);
        }
    }
    bool isTable() const { return rows > 1; }
};

// One point of one set of points shown: once other points are shown it is
// no longer valid, and never becomes the point now at its index.
class PointAccessible : public QAccessibleInterface,
                        public QAccessibleActionInterface,
                        public QAccessibleTableCellInterface
{
public:
    PointAccessible(PictureWidget *box, unsigned generation, int index) : box(box), generation(generation), index(index)
    {
    }
    bool isValid() const override
    {
        return box && box->shownGeneration() == generation && index < int(box->shownPoints().size());
    }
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
        return QString::fromStdString(spokenName(point(), inTable()));
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? box->screenRect(point()) : QRect(); }
    QAccessible::Role role() const override { return inTable() ? QAccessible::Cell : QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invisible = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.focused = state.selected = box->hasFocus() && box->cursor() == index;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::TableCellInterface && isValid())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // As the left and the right mouse button press it.
    QStringList actionNames() const override
    {
        return isValid() ? QStringList{pressAction(), showMenuAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        if (action == pressAction())
            box->pressPoint(index, 1, PressFrom::assistive);
        else if (action == showMenuAction())
            box->pressPoint(index, 2, PressFrom::assistive);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (!isValid())
            return {};
        if (action == pressAction())
            return {QStringLiteral("Space")};
        if (action == showMenuAction())
            return {QStringLiteral("Shift+F10")};
        return {};
    }

    // Its printed line and its place in it; selected as it is focused.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? point().column : -1; }
    int rowIndex() const override { return isValid() ? point().line : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    const PictureWidget *chart() const { return box.data(); }
    int pointIndex() const { return index; }

private:
    bool inTable() const { return isValid() && Grid(box->shownPoints()).isTable(); }
    const ChartPoint &point() const { return box->shownPoints()[size_t(index)]; }

    QPointer<PictureWidget> box;
    const unsigned generation;
    const int index;
};

// It keeps the children of the points shown for as long as they are shown,
// so that assistive technology always finds the same objects, and those of
// a few sets shown before, invalid, for a screen reader that still holds one.
class ChartAccessible : public ScreenPixelsWidget, public QAccessibleTableInterface
{
public:
    explicit ChartAccessible(PictureWidget *box) : ScreenPixelsWidget(box, QAccessible::Chart) {}
    ~ChartAccessible() override
    {
        for (QAccessible::Id id : std::as_const(children))
            QAccessible::deleteAccessibleInterface(id);
        for (const auto &ids : retired)
            for (QAccessible::Id id : ids)
                QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(box()->shownPoints().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        renew();
        auto found = children.constFind(index);
        if (found == children.cend())
            found = children.insert(index, QAccessible::registerAccessibleInterface(
                                               new PointAccessible(box(), generation, index)));
        return QAccessible::accessibleInterface(*found);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *point = dynamic_cast<const PointAccessible *>(child);
        return point && point->chart() == box() && point->isValid() ? point->pointIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const auto &points = box()->shownPoints();
        for (int k = 0; k < int(points.size()); ++k)
            if (box()->screenRect(points[size_t(k)]).contains(x, y))
                return child(k);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return box()->hasFocus() ? child(box()->cursor()) : nullptr;
    }
    // Asked of every event, also within the handler that plots: it leaves
    // the points to be told of once that handler is done.
    QAccessible::Role role() const override
    {
        return Grid(box()->toldPoints()).isTable() ? QAccessible::Table : QAccessible::Chart;
    }
    // A table whatever is shown: assistive technology asks once which
    // interfaces an object has and keeps the answer.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return ScreenPixelsWidget::interface_cast(type);
    }

    // A grid's rows and columns, each point a cell; the one selected is the
    // cursor's, as its state says. Nothing else is selected or heads a row.
    int rowCount() const override { return grid().rows; }
    int columnCount() const override { return grid().columns; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const auto &points = box()->shownPoints();
        for (int k = 0; k < int(points.size()); ++k)
            if (points[size_t(k)].line == row && points[size_t(k)].column == column)
                return child(k);
        return nullptr;
    }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QAccessibleInterface *focused = focusChild();
        return focused ? QList<QAccessibleInterface *>{focused} : QList<QAccessibleInterface *>{};
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // The children made so far for the points shown now.
    std::vector<QAccessibleInterface *> made() const
    {
        renew();
        std::vector<QAccessibleInterface *> interfaces;
        for (QAccessible::Id id : std::as_const(children))
            interfaces.push_back(QAccessible::accessibleInterface(id));
        return interfaces;
    }

private:
    PictureWidget *box() const { return static_cast<PictureWidget *>(widget()); }
    Grid grid() const { return Grid(box()->shownPoints()); }

    // Once other points are shown, the children made for the last ones retire.
    void renew() const
    {
        const unsigned shown = box()->shownGeneration();
        if (shown == generation)
            return;
        generation = shown;
        if (children.isEmpty())
            return;
        retired.emplace_back(children.cbegin(), children.cend());
        children.clear();
        if (retired.size() <= keptSets)
            return;
        // Later, never from within a call on one of them. Qt hands ids out
        // in increasing order: these, older than the children made since,
        // are not given to another point.
        QTimer::singleShot(0, [ids = retired.front()] {
            for (QAccessible::Id id : ids)
                if (QAccessible::accessibleInterface(id))
                    QAccessible::deleteAccessibleInterface(id);
        });
        retired.pop_front();
    }

    static constexpr size_t keptSets = 8;
    mutable unsigned generation = 0;
    mutable QHash<int, QAccessible::Id> children;
    mutable std::deque<std::vector<QAccessible::Id>> retired;
};

QtMessageHandler passedOn = nullptr;

// Whether a message is Qt's bridge to AT-SPI warning of a question about
// one of these points, invalid now: that is the answer the client gets, and
// a client that still holds a point gone is not wrong to ask.
bool aboutPointGone(const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "qt.accessibility.atspi") != 0 || !message.contains(QLatin1String("Accessible invalid"))
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    static const QRegularExpression path(QStringLiteral("/accessible/(\\d+)\""));
    const QRegularExpressionMatch match = path.match(message);
    const auto *point = match.hasMatch()
        ? dynamic_cast<const PointAccessible *>(QAccessible::accessibleInterface(match.captured(1).toUInt()))
        : nullptr;
    return point && !point->isValid();
}

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && aboutPointGone(context, message))
        return;
    if (passedOn)
        passedOn(type, context, message);
}

} // namespace

QAccessibleInterface *chartAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<PictureWidget *>(object))
        return new ChartAccessible(box);
    return nullptr;
}

void installChartAccessible()
{
    static const bool installed = (installScreenPixelsAccessible(), QAccessible::installFactory(chartAccessible),
                                   passedOn = qInstallMessageHandler(filterMessage), true);
    (void)installed;
}

void replaceChildren(PictureWidget *box, const std::function<void()> &replace)
{
    auto *chart = QAccessible::isActive() ? dynamic_cast<ChartAccessible *>(QAccessible::queryAccessibleInterface(box))
                                          : nullptr;
    if (!chart) {
        replace();
        return;
    }
    // While they are still valid, as the bridge to assistive technology asks.
    for (QAccessibleInterface *gone : chart->made()) {
        QAccessibleEvent event(gone, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&event);
    }
    replace();
    for (int k = 0; k < chart->childCount(); ++k) {
        QAccessibleEvent event(chart->child(k), QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace platform
