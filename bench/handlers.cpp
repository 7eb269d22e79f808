// Each handler together with the repaint it causes, at the design client
// size and on a 4K screen. Run: build/bench/bench-handlers
#include "app/form1.h"
#include "platform/runtime.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<Form1> shownForm(int width, int height)
{
    auto form = std::make_unique<Form1>();
    form->Me.widget()->resize(width, height);
    form->show();
    QApplication::processEvents();
    return form;
}

// Paints what the handler left to be painted, as the event loop would.
void repaint(Form1 &)
{
    QApplication::processEvents();
}

template <typename Step>
void measure(benchmark::State &state, void (*prepare)(Form1 &), Step step)
{
    const auto form = shownForm(int(state.range(0)), int(state.range(1)));
    if (prepare)
        prepare(*form);
    repaint(*form);
    for (auto _ : state) {
        step(*form);
        repaint(*form);
    }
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
        repaint(*form);
    }
}

// What copying one whole frame of the window costs on this machine, for scale.
void CopyFrame(benchmark::State &state)
{
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 4;
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({988, 583})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(Massiv1)->Apply(sizes);
BENCHMARK(Massiv2)->Apply(sizes);
BENCHMARK(RejectedPress2D)->Apply(sizes);
BENCHMARK(HelpLines2D)->Apply(sizes);
BENCHMARK(Min1D)->Apply(sizes);
BENCHMARK(Resize)->Apply(sizes);
BENCHMARK(CopyFrame)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The same exercises at every run, so that runs compare.
    platform::fixRandomSeed(2024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
