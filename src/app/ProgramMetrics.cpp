#include "app/ProgramMetrics.h"

#include <chrono>
#include <future>
#include <memory>

#include "platform/SystemTime.h"

namespace korvane {
namespace {

// A scrape waits this long for the program's thread; a program that is closing answers none.
constexpr std::chrono::seconds ScrapeBound{5};

}  // namespace

ProgramMetrics::ProgramMetrics(KorvaneContext& context, NoticeLog& log)
    : ctx_(context),
      export_(
          context.Export, context.Time, server_, log,
          {{PathOf(ExportedPage::Figures), [this] { return PageFromProgramThread(ExportedPage::Figures); }},
           {PathOf(ExportedPage::Archive),
            [this] { return PageFromProgramThread(ExportedPage::Archive); }}}) {}

ProgramMetrics::~ProgramMetrics() = default;

void ProgramMetrics::ObserveProcesses(const std::vector<ProcessSample>& processes) {
    if (export_.Listening()) figures_.ObserveProcesses(processes);
}

MetricsPage ProgramMetrics::PageFromProgramThread(ExportedPage which) {
    auto promise = std::make_shared<std::promise<MetricsPage>>();
    std::future<MetricsPage> page = promise->get_future();
    // Queued to this object: a call still queued when it is gone is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, promise, which] { promise->set_value(Page(which)); }, Qt::QueuedConnection);
    if (page.wait_for(ScrapeBound) != std::future_status::ready) return {};
    return page.get();
}

MetricsPage ProgramMetrics::Page(ExportedPage which) {
    const std::uint64_t started = MonotonicNanoseconds();
    MetricsPage page = which == ExportedPage::Archive ? figures_.ArchivePage(ctx_.Detected) : FiguresPage();
    figures_.CountScrape(which, static_cast<double>(MonotonicNanoseconds() - started) / 1e9);
    return page;
}

MetricsPage ProgramMetrics::FiguresPage() const {
    PanelFigures panel;
    const MemoryStats& m = ctx_.Memory.Stats();
    panel.TotalPhysKB = m.TotalPhysKB;
    panel.AvailPhysKB = m.AvailPhysKB;
    panel.LoadPercent = m.LoadPercent;
    panel.CpuUsagePercent = ctx_.Cpu.TotalCpuUsage;
    // Instance n of the sampler is the whole machine; the ones before it are the processors.
    for (int core = 0; core + 1 < ctx_.Sampler.CounterInstanceCount(); ++core) {
        const auto usage = ctx_.Sampler.ProcessorUsage(core);
        panel.CoreUsageRatios.push_back(usage ? usage.Value() : 0.0);
    }
    return figures_.Page(panel, ctx_.Export.MetricsTopCount);
}

}  // namespace korvane
