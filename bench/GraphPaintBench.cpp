#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <cstdlib>

#include "monitor/HistoryGraph.h"
#include "monitor/HistoryGraphWidget.h"

namespace korvane {
namespace {

// The graph band as the main window holds it, its 180 bars filled with a load that wavers by a
// point every third sample, or with a flat load.
struct GraphBand {
    QWidget window;
    THistoryGraphWidget* widget = new THistoryGraphWidget(&window);
    HistoryGraph graph;
    QImage target{768, 206, QImage::Format_RGB32};
    int sample = 0;
    bool wavering = true;

    explicit GraphBand(bool wavers) : wavering(wavers) {
        window.resize(768, 480);
        widget->setGeometry(0, 136, 768, 206);
        for (int i = 0; i < HistoryBarCount; ++i) Push();
        widget->SetBars(graph);
    }
    void Push() {
        const int load = 45 + (wavering && sample++ % 3 == 0 ? 1 : 0);
        graph.PushHistoryBar(load, Rgb{0, 128, 0}, "hint");
    }
    // Paints the area of the widget given, in its own coordinates, as a repaint of it would.
    void Paint(const QRegion& area) { widget->render(&target, area.boundingRect().topLeft(), area); }
};

// One tick: a sample scrolls the bars, and the strip whose pixels changed is painted. While the
// load wavers (argument 1) the strip spans the graph; on a flat load (0) the newest sample that
// differs changes only its own bar.
void BM_GraphTickStrip(benchmark::State& state) {
    GraphBand band(state.range(0) != 0);
    const GraphPicture before = band.graph.Picture();
    if (state.range(0) == 0)
        band.graph.PushHistoryBar(46, Rgb{0, 128, 0}, "hint");
    else
        band.Push();
    const std::optional<GraphDamage> damage = ChangedArea(before, band.graph.Picture());
    if (!damage) {
        state.SkipWithError("the sample changed no pixel");
        return;
    }
    const QRegion strip =
        QRegion(damage->Left, damage->Top, damage->Width, damage->Height).translated(-band.widget->pos());
    for (auto _ : state) band.Paint(strip);
    state.counters["strip_pixels"] = damage->Width * damage->Height;
}
BENCHMARK(BM_GraphTickStrip)->Arg(0)->Arg(1);

// The whole graph, as at its first showing: the floor every strip is compared with.
void BM_GraphWhole(benchmark::State& state) {
    GraphBand band(true);
    const QRegion whole(band.widget->rect());
    for (auto _ : state) band.Paint(whole);
}
BENCHMARK(BM_GraphWhole);

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
    // No screen is needed to paint into a picture.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
