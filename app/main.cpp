#include "app/form1.h"
#include "platform/accessibility.h"
#include "platform/runtime.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    platform::keepFreedMemory();
    QApplication app(argc, argv);
    platform::installAccessibility();
    // So that a task manager finds the window's desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.minmax_trainer"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/packaging/minmax-trainer.svg")));
    Form1 form;
    form.show();
    return app.exec();
}
