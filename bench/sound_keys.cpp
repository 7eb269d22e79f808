// SPDX-License-Identifier: GPL-3.0-or-later
// Times the chart's key handler with sound, beside the same keys with the sound off (M), in one run.
// Run by scripts/sound-check.sh with a sound server, with one that hangs, and with none:
//   bench-sound-keys LABEL

#include "app/form1.h"
#include "platform/access/accessibility.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double handle(QWidget *chart, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    const auto start = std::chrono::steady_clock::now();
    QApplication::sendEvent(chart, &press);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Right and Left in turn, some while a tone still plays and some after it.
std::vector<double> steps(QWidget *chart, int count)
{
    std::vector<double> times;
    for (int k = 0; k < count; ++k) {
        times.push_back(handle(chart, k % 2 ? Qt::Key_Left : Qt::Key_Right));
        QApplication::processEvents();
        QThread::msleep(k % 3 ? 40 : 200);
    }
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::installAccessibility();
    Form1 form;
    form.show();
    form.Command1_Click();
    QWidget *chart = form.Picture1.widget();
    chart->setFocus();
    QApplication::processEvents();
    const double first = handle(chart, Qt::Key_Right);
    QThread::msleep(300);
    const std::vector<double> on = steps(chart, 60);
    handle(chart, Qt::Key_M);
    const std::vector<double> off = steps(chart, 60);
    const auto median = [](const std::vector<double> &t) { return t[t.size() / 2]; };
    std::printf("%s: key handler with sound median %.0f us, worst %.0f us, first key %.0f us; "
                "with the sound off median %.0f us, worst %.0f us\n",
                argc > 1 ? argv[1] : "", median(on), on.back(), first, median(off), off.back());
}
