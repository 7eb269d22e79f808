// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up: the application and its one window.

#include "app/form1.h"
#include "platform/access/accessibility.h"
#include "platform/runtime.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QWidget>

namespace {
// Sets the window icon once the window has painted its first frame: the
// icon brings up the SVG icon engine, which the first frame need not wait for.
class IconAfterFirstFrame : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                qApp, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/packaging/minmax-trainer.svg"))); },
                Qt::QueuedConnection);
        }
        return false;
    }
};
} // namespace

int main(int argc, char *argv[])
{
    platform::keepFreedMemory();
    QApplication app(argc, argv);
    platform::installAccessibility();
    // So that a task manager finds the window's desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.minmax_trainer"));
    Form1 form;
    IconAfterFirstFrame icon;
    form.Me.widget()->installEventFilter(&icon);
    form.show();
    return app.exec();
}
