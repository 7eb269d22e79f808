// SPDX-License-Identifier: GPL-3.0-or-later
// Each handler together with the repaint it causes, at the design client
// size, on a full HD, a 4K and an 8K screen, beside the least pixel work there is
// at that size: one fill of the window's pixels, and one copy of the chart
// square. Absolute times drift on a shared machine; the ratios to that
// floor, measured in the same run, are the figures to keep low.
// Run: build-bench/bench/bench-handlers
#include "app/form1.h"
#include "platform/runtime.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Form1> shownForm(int width, int height)
{
    auto form = std::make_unique<Form1>();
    // The same exercises at every run, so that runs compare.
    form->random.fix(2024);
    form->Me.widget()->resize(width, height);
    form->show();
    QApplication::processEvents();
    return form;
}

// Paints what the handler left to be painted, as the event loop would.
void repaint()
{
    QApplication::processEvents();
}

// The X server's time on the CPU so far, in ms, where bench/handlers.sh
// names its process: on a real X server part of each handler's cost is there.
double serverMs()
{
    static const QByteArray pid = qgetenv("BENCH_SERVER_PID");
    std::FILE *stat = pid.isEmpty() ? nullptr : std::fopen(("/proc/" + pid + "/schedstat").constData(), "r");
    unsigned long long ns = 0;
    if (stat) {
        if (std::fscanf(stat, "%llu", &ns) != 1)
            ns = 0;
        std::fclose(stat);
    }
    return double(ns) / 1e6;
}

template <typename Step>
void measure(benchmark::State &state, void (*prepare)(Form1 &), Step step)
{
    const auto form = shownForm(int(state.range(0)), int(state.range(1)));
    if (prepare)
        prepare(*form);
    repaint();
    const double server = serverMs();
    for (auto _ : state) {
        step(*form);
        repaint();
    }
    if (state.iterations() > 0)
        state.counters["server_ms"] = (serverMs() - server) / double(state.iterations());
}

void oneDim(Form1 &form) { form.Command1_Click(); }
void twoDim(Form1 &form) { form.Command2_Click(); }

void Massiv1(benchmark::State &state) { measure(state, nullptr, [](Form1 &f) { f.Command1_Click(); }); }
void Massiv2(benchmark::State &state) { measure(state, nullptr, [](Form1 &f) { f.Command2_Click(); }); }
void RejectedPress2D(benchmark::State &state)
{
    measure(state, twoDim, [](Form1 &f) { f.Picture1_MouseDown(1, 0, 50, -99); });
}
void HelpLines2D(benchmark::State &state)
{
    measure(state, twoDim, [](Form1 &f) {
        f.Check1.setValue(1 - f.Check1.value());
        f.Check1_Click();
    });
}
void Min1D(benchmark::State &state) { measure(state, oneDim, [](Form1 &f) { f.Command5_Click(); }); }
void Resize(benchmark::State &state)
{
    const auto form = shownForm(int(state.range(0)), int(state.range(1)));
    QWidget *window = form->Me.widget();
    int k = 0;
    for (auto _ : state) {
        // Alternate one pixel, as dragging a border does.
        window->resize(int(state.range(0)) - (k++ & 1), int(state.range(1)));
        repaint();
    }
}

// The floor: every pixel of the window filled once.
void FillWindow(benchmark::State &state)
{
    QImage window(int(state.range(0)), int(state.range(1)), QImage::Format_RGB32);
    int k = 0;
    for (auto _ : state) {
        window.fill(k++ & 1 ? Qt::white : Qt::lightGray);
        benchmark::DoNotOptimize(window.constBits());
    }
}

// And every pixel of the chart square copied once onto it.
void CopyChart(benchmark::State &state)
{
    const int side = int(state.range(1));
    QImage window(int(state.range(0)), side, QImage::Format_RGB32), chart(side, side, QImage::Format_RGB32);
    chart.fill(Qt::white);
    QPainter painter(&window);
    for (auto _ : state) {
        painter.drawImage(0, 0, chart);
        benchmark::DoNotOptimize(window.constBits());
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({988, 583})->Args({1920, 1080})->Args({3840, 2160})->Args({7680, 4320})->Unit(benchmark::kMillisecond)->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(FillWindow)->Apply(sizes);
BENCHMARK(CopyChart)->Apply(sizes);
BENCHMARK(Massiv1)->Apply(sizes);
BENCHMARK(Massiv2)->Apply(sizes);
BENCHMARK(RejectedPress2D)->Apply(sizes);
BENCHMARK(HelpLines2D)->Apply(sizes);
BENCHMARK(Min1D)->Apply(sizes);
BENCHMARK(Resize)->Apply(sizes);

// Keeps the medians, to print each case beside its floor at the end.
class Medians : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
    }
    void table() const
    {
        if (!medians.count("FillWindow") || !medians.count("CopyChart"))
            return;
        const auto &fill = medians.at("FillWindow"), &copy = medians.at("CopyChart");
        std::printf("\n%-16s %-10s %9s %9s %13s\n", "case", "size", "median", "/ fill", "/ fill+copy");
        for (const auto &[name, bySize] : medians)
            for (const auto &[size, time] : bySize)
                if (fill.count(size) && copy.count(size))
                    std::printf("%-16s %-10s %7.3f ms %8.2fx %12.2fx\n", name.c_str(), size.c_str(), time,
                            time / fill.at(size), time / (fill.at(size) + copy.at(size)));
    }

private:
    std::map<std::string, std::map<std::string, double>> medians;
};

} // namespace

int main(int argc, char **argv)
{
    // As the program does.
    platform::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Medians reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.table();
    benchmark::Shutdown();
    return 0;
}
