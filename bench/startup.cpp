// Starts the program's window, a minimal Qt Widgets window of the same size,
// or that window with one line of text ("labelled"), and prints, at its first painted frame, the wall-clock time in
// nanoseconds and the peak resident memory in kB. bench/startup.sh runs both.
#include "app/form1.h"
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
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    const auto now = std::chrono::system_clock::now().time_since_epoch();
                    std::printf("%lld %ld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()),
                                peakResidentKilobytes());
                    QApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool seen = false;
};
} // namespace

int main(int argc, char *argv[])
{
    const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
    const bool labelled = argc > 1 && std::strcmp(argv[1], "labelled") == 0;
    QApplication app(argc, argv);
    FirstFrame probe;
    std::unique_ptr<Form1> form;
    std::unique_ptr<QWidget> plain;
    if (minimal || labelled) {
        plain = std::make_unique<QWidget>();
        plain->setWindowTitle("Form1");
        plain->setGeometry(152, 132, 988, 583);
        if (labelled)
            (new QLabel(QStringLiteral("Label1"), plain.get()))->move(632, 176);
        plain->installEventFilter(&probe);
        plain->show();
    } else {
        form = std::make_unique<Form1>();
        form->Me.widget()->installEventFilter(&probe);
        form->show();
    }
    return app.exec();
}
