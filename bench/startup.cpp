// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program's window, or (built as bench-startup-plain, against Qt
// Widgets alone) a minimal Qt Widgets window of the same size or that window
// with one line of text ("labelled"), and prints the wall-clock time in
// nanoseconds at its first painted frame and the peak resident memory in kB
// once the window stands as the program's does, icon set; with a second
// argument "stay" the window then stays open. bench/startup.sh runs them.
#ifndef MINMAX_PLAIN_WINDOW
#include "app/form1.h"
#include <QIcon>
#endif
#include "tests/peak_memory.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// After the first paint of the window has been handled, and so flushed.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(bool stay) : stay(stay) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            const long long painted = std::chrono::nanoseconds(now).count();
            QMetaObject::invokeMethod(
                qApp,
                [painted, stay = stay] {
#ifndef MINMAX_PLAIN_WINDOW
                    // As the program does, after its first frame.
                    QApplication::setWindowIcon(QIcon(QStringLiteral(":/packaging/minmax-trainer.svg")));
#endif
                    QMetaObject::invokeMethod(
                        qApp,
                        [painted, stay] {
                            std::printf("%lld %ld\n", painted, peakResidentKilobytes());
                            std::fflush(stdout);
                            if (!stay)
                                QApplication::quit();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const bool stay;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstFrame probe(argc > 2 && std::strcmp(argv[2], "stay") == 0);
#ifdef MINMAX_PLAIN_WINDOW
    const bool labelled = argc > 1 && std::strcmp(argv[1], "labelled") == 0;
    QWidget plain;
    plain.setWindowTitle("Form1");
    plain.setGeometry(152, 132, 988, 583);
    if (labelled)
        (new QLabel(QStringLiteral("Label1"), &plain))->move(632, 176);
    plain.installEventFilter(&probe);
    plain.show();
#else
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.minmax_trainer"));
    Form1 form;
    form.Me.widget()->installEventFilter(&probe);
    form.show();
#endif
    return app.exec();
}
