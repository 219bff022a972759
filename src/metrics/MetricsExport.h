#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/Result.h"
#include "metrics/MetricsPage.h"
#include "notifications/DesktopNotifications.h"
#include "settings/ExportSettings.h"

namespace korvane {

// An HTTP endpoint serving /metrics in the text exposition format.
class MetricsServer {
public:
    virtual ~MetricsServer() = default;
    // Serves at address, each scrape asking page() (on the server's own thread);
    // the failure says why it cannot (the port taken, the address not this
    // machine's).
    virtual Status Listen(const ListenAddress& address, std::function<MetricsPage()> page) = 0;
    // Stops serving; nothing when it does not.
    virtual void Close() = 0;
};

// Keeps the endpoint as the options say: closed while off, listening on their
// address while on. What it does is written in the event log; an address that
// cannot be used is told once, and the program goes on without the endpoint
// until the options change.
class MetricsExport {
public:
    MetricsExport(const ExportSettings& options, Clock& clock, MetricsServer& server, NoticeLog& log,
                  std::function<MetricsPage()> page);
    ~MetricsExport();
    MetricsExport(const MetricsExport&) = delete;
    MetricsExport& operator=(const MetricsExport&) = delete;

    // At the start and after every change of the options.
    void Apply();
    bool Listening() const { return listening_.has_value(); }

private:
    void Tell(const std::string& event);

    const ExportSettings& options_;
    Clock& clock_;
    MetricsServer& server_;
    NoticeLog& log_;
    std::function<MetricsPage()> page_;
    std::optional<std::string> listening_;
    std::optional<std::string> refused_;
};

}  // namespace korvane
