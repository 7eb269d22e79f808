// SPDX-License-Identifier: GPL-3.0-or-later
// Plays one fixed series of steps at several window sizes and writes, after
// each, what the window draws (a full redraw) and what the screen shows, so
// that two builds can be compared pixel by pixel: bench/frames.sh does.
// Run: bench-frames DIRECTORY

#include "app/form1.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Checked after QApplication is built, because that removes the options Qt itself understands
    // from argc and argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // The first size is the design client size, 14820 by 8745 twips at 15 twips to the pixel.
    const QSize sizes[] = {{988, 583}, {1000, 600}, {1500, 900}, {700, 500}, {1920, 1080}, {3840, 2160}};
    int frames = 0;
    for (const QSize size : sizes) {
        // A new window for each size, so no exercise, score or check box state carries over from
        // the previous one.
        Form1 form;
        // Fixed before the first step, so the exercises and point colours repeat from run to run;
        // otherwise no two builds could be compared.
        form.random.fix(7);
        QWidget *window = form.Me.widget();
        window->resize(size);
        form.show();
        // The screen grabs below need a window that is really on the screen, so the run ends here
        // if it never appears.
        if (!QTest::qWaitForWindowExposed(window))
            return 1;
        // Turns chart units into a pixel of the box, with y = 100 at the top. In a box 583 pixels
        // square, (-60, 20) becomes pixel (116, 233). The box is measured at each call, so the
        // result follows a resize.
        const auto chartAt = [&](double x, double y) {
            const QWidget *box = form.Picture1.widget();
            return QPoint(int((x + 100) * box->width() / 200), int((100 - y) * box->height() / 200));
        };
        const auto press = [&](double x, double y, Qt::MouseButton button = Qt::LeftButton) {
            QTest::mouseClick(form.Picture1.widget(), button, {}, chartAt(x, y));
        };
        // The order matters, as each step starts from what the earlier ones left. The help lines,
        // for example, are switched on once and stay on for every later plot at this size.
        const std::vector<std::pair<const char *, std::function<void()>>> steps = {
            {"start", [] {}},
            {"massiv1", [&] { QTest::mouseClick(form.Command1.widget(), Qt::LeftButton); }},
            {"press", [&] { press(-60, 20); }},
            {"help-lines", [&] { QTest::mouseClick(form.Check1.widget(), Qt::LeftButton); }},
            {"massiv2", [&] { QTest::mouseClick(form.Command2.widget(), Qt::LeftButton); }},
            {"press-2d", [&] { press(30, -40); }},
            {"right-press", [&] { press(0, 0, Qt::RightButton); }},
            {"check", [&] { form.Label3_Click(); }},
            {"max", [&] { QTest::mouseClick(form.Command6.widget(), Qt::LeftButton); }},
            {"min", [&] { QTest::mouseClick(form.Command5.widget(), Qt::LeftButton); }},
            {"axes-wide-pen", [&] { form.Picture1.setDrawWidth(3); form.Оси(); form.Picture1.setDrawWidth(1); }},
            {"axes-red-bold", [&] {
                 // Оси sets the font size but neither colour nor weight, so both are changed here
                 // to get a different cross, then put back for the steps that follow.
                 form.Picture1.setForeColor(platform::Red);
                 form.Picture1.setFontBold(true);
                 form.Оси();
                 form.Picture1.setForeColor(platform::Black);
                 form.Picture1.setFontBold(false);
             }},
            {"points", [&] { QTest::mouseClick(form.Command4.widget(), Qt::LeftButton); }},
            {"clear", [&] { QTest::mouseClick(form.Command3.widget(), Qt::LeftButton); }},
            {"grown", [&] { window->resize(size + QSize(37, 29)); }},
            {"points-grown", [&] { QTest::mouseClick(form.Command4.widget(), Qt::LeftButton); }},
            {"shrunk", [&] { window->resize(size - QSize(61, 45)); }},
            {"massiv1-shrunk", [&] { QTest::mouseClick(form.Command1.widget(), Qt::LeftButton); }},
            {"back", [&] { window->resize(size); }},
            {"points-back", [&] { QTest::mouseClick(form.Command4.widget(), Qt::LeftButton); }},
        };
        for (const auto &[name, step] : steps) {
            step();
            // Repaints and resizes arrive as queued events, and one may queue another; several
            // rounds with short waits let them reach the screen before it is grabbed.
            for (int k = 0; k < 3; ++k) {
                QCoreApplication::processEvents();
                QTest::qWait(10);
            }
            // The number runs on across the sizes: 20 steps each, so the second size starts at
            // 1000x600-021-start and the last frame is 120.
            const QString stem = QStringLiteral("%1x%2-%3-%4").arg(size.width()).arg(size.height())
                                     .arg(++frames, 3, 10, QLatin1Char('0')).arg(QString::fromLatin1(name));
            // Reads back what the step's own, possibly partial, repaints left on the screen. RGB32
            // has no alpha, so only colours are compared.
            window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32)
                .save(out.filePath(stem + QStringLiteral("-screen.png")));
            // Renders the whole window afresh, so a difference from the screen image of the same
            // step points to an area that was not repainted.
            window->grab().toImage().convertToFormat(QImage::Format_RGB32)
                .save(out.filePath(stem + QStringLiteral("-drawn.png")));
        }
    }
    // Counts steps, not files: each frame has two images, so 120 frames make 240 files.
    std::printf("%d frames in %s\n", frames, argv[1]);
    return 0;
}
