#pragma once

#include <memory>
#include <vector>

#include "metrics/MetricsExport.h"

namespace prometheus {
class Exposer;
}

namespace korvane {

class PageCollectable;

// The endpoint over prometheus-cpp's pull exposer: its server thread waits on
// the socket, so an endpoint nobody scrapes costs no processor time.
class PrometheusEndpoint final : public MetricsServer {
public:
    PrometheusEndpoint();
    ~PrometheusEndpoint() override;
    PrometheusEndpoint(const PrometheusEndpoint&) = delete;
    PrometheusEndpoint& operator=(const PrometheusEndpoint&) = delete;

    Status Listen(const ListenAddress& address, const std::vector<ServedPage>& pages) override;
    void Close() override;

private:
    // The exposer holds its collectables weakly: they live here while it serves them.
    std::vector<std::shared_ptr<PageCollectable>> collectables_;
    std::unique_ptr<prometheus::Exposer> exposer_;
};

}  // namespace korvane
