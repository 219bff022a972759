#include "metrics/MetricsExport.h"

#include "common/LineText.h"
#include "detection/DetectedEventLog.h"

namespace korvane {

MetricsExport::MetricsExport(const ExportSettings& options, Clock& clock, MetricsServer& server,
                             NoticeLog& log, std::function<MetricsPage()> page)
    : options_(options), clock_(clock), server_(server), log_(log), page_(std::move(page)) {}

MetricsExport::~MetricsExport() { server_.Close(); }

void MetricsExport::Tell(const std::string& event) {
    log_.AddEventLogLine(DetectedEventLog::EventLine(clock_.Now(), LineText(event)));
}

void MetricsExport::Apply() {
    const std::optional<std::string> wanted =
        options_.Metrics ? std::optional(options_.MetricsListen.Text()) : std::nullopt;
    if (wanted == listening_) return;
    if (listening_) {
        server_.Close();
        Tell("METRICS ENDPOINT CLOSED: http://" + *listening_ + "/metrics");
        listening_.reset();
    }
    if (!wanted) {
        refused_.reset();
        return;
    }
    if (const Status listened = server_.Listen(options_.MetricsListen, page_); !listened) {
        if (refused_ != wanted) Tell("METRICS ENDPOINT NOT STARTED: " + listened.Error);
        refused_ = wanted;
        return;
    }
    refused_.reset();
    listening_ = wanted;
    // An address other than the loopback opens the figures to the network: the
    // log says where.
    Tell("METRICS ENDPOINT LISTENING: http://" + *listening_ + "/metrics" +
         (options_.MetricsListen.Loopback() ? "" : " (reachable from other machines)"));
}

}  // namespace korvane
