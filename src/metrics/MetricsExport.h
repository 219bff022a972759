#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Result.h"
#include "metrics/MetricsPage.h"
#include "notifications/DesktopNotifications.h"
#include "settings/ExportSettings.h"

namespace korvane {

// One path of the endpoint and the page a scrape of it gets.
struct ServedPage {
    std::string Path;
    std::function<MetricsPage()> Page;
};

// An HTTP endpoint serving pages in the text exposition format.
class MetricsServer {
public:
    virtual ~MetricsServer() = default;
    // Serves every page at its path on address, each scrape asking its page's
    // function (on the server's own thread); the failure says why it cannot (the
    // port taken, the address not this machine's).
    virtual Status Listen(const ListenAddress& address, const std::vector<ServedPage>& pages) = 0;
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
                  std::vector<ServedPage> pages);
    ~MetricsExport();
    MetricsExport(const MetricsExport&) = delete;
    MetricsExport& operator=(const MetricsExport&) = delete;

    // At the start and after every change of the options.
    void Apply();
    bool Listening() const { return listening_.has_value(); }

private:
    void Tell(const std::string& event);
    // The pages' addresses for the log: the first in full, the others by path.
    std::string Where() const;

    const ExportSettings& options_;
    Clock& clock_;
    MetricsServer& server_;
    NoticeLog& log_;
    std::vector<ServedPage> pages_;
    std::optional<std::string> listening_;
    std::optional<std::string> refused_;
};

}  // namespace korvane
