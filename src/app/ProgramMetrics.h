#pragma once

#include <QObject>
#include <vector>

#include "app/KorvaneContext.h"
#include "metrics/FleetMetrics.h"
#include "metrics/MetricsExport.h"
#include "metrics/PrometheusEndpoint.h"
#include "notifications/DesktopNotifications.h"

namespace korvane {

// The metrics endpoint of the run. A scrape comes on the endpoint's thread and is answered on the
// program's own thread from the figures the cycle already has, so it never reads the system
// itself and never meets the cycle halfway.
class ProgramMetrics final : public QObject {
public:
    ProgramMetrics(KorvaneContext& context, NoticeLog& log);
    ~ProgramMetrics() override;

    FleetMetrics& Figures() { return figures_; }
    // The snapshot's processes, kept only while the endpoint serves.
    void ObserveProcesses(const std::vector<ProcessSample>& processes);
    // At the start and after every change of the options.
    void Apply() { export_.Apply(); }

private:
    // On the endpoint's thread: the page the program's thread gathers, or none when it cannot
    // within a bound (the program closing).
    MetricsPage PageFromProgramThread(ExportedPage which);
    MetricsPage Page(ExportedPage which);
    MetricsPage FiguresPage() const;

    KorvaneContext& ctx_;
    FleetMetrics figures_;
    PrometheusEndpoint server_;
    MetricsExport export_;
};

}  // namespace korvane
