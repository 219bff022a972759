/*
 * Keeps the metrics server in step with the export options. Apply compares the wanted address with
 * the one being served, closes the old endpoint, then tries the new one, writing each change to
 * the event log through Tell. listening_ holds the address being served and refused_ the last
 * address that failed, so a repeated failure is logged only once.
 */
#include "metrics/MetricsExport.h"

#include "common/LineText.h"
#include "detection/DetectedEventLog.h"

namespace korvane {

MetricsExport::MetricsExport(const ExportSettings& options, Clock& clock, MetricsServer& server,
                             NoticeLog& log, std::vector<ServedPage> pages)
    : options_(options), clock_(clock), server_(server), log_(log), pages_(std::move(pages)) {}

MetricsExport::~MetricsExport() { server_.Close(); }

void MetricsExport::Tell(const std::string& event) {
    log_.AddEventLogLine(DetectedEventLog::EventLine(clock_.Now(), LineText(event)));
}

std::string MetricsExport::Where() const {
    std::string where = "http://" + *listening_;
    for (std::size_t i = 0; i < pages_.size(); ++i) where += (i == 0 ? "" : " and ") + pages_[i].Path;
    return where;
}

void MetricsExport::Apply() {
    const std::optional<std::string> wanted =
        options_.Metrics ? std::optional(options_.MetricsListen.Text()) : std::nullopt;
    if (wanted == listening_) return;
    if (listening_) {
        server_.Close();
        // The closing notice is written before listening_ is reset, because Where reads it.
        Tell("METRICS ENDPOINT CLOSED: " + Where());
        listening_.reset();
    }
    if (!wanted) {
        refused_.reset();
        return;
    }
    if (const Status listened = server_.Listen(options_.MetricsListen, pages_); !listened) {
        // Logs only when this address differs from the one that failed last, so reapplying
        // unchanged options stays quiet.
        if (refused_ != wanted) Tell("METRICS ENDPOINT NOT STARTED: " + listened.Error);
        refused_ = wanted;
        return;
    }
    refused_.reset();
    listening_ = wanted;
    // An address other than the loopback opens the figures to the network: the
    // log says where.
    Tell("METRICS ENDPOINT LISTENING: " + Where() +
         (options_.MetricsListen.Loopback() ? "" : " (reachable from other machines)"));
}

}  // namespace korvane
