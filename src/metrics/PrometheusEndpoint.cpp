/*
 * Adapts the program's own MetricsPage to prometheus-cpp. Each served page becomes a
 * PageCollectable registered with one Exposer at its path, and every scrape calls the page
 * function again and converts its families. Listen always closes first, so at most one exposer and
 * its set of collectables exist at any time.
 */
#include "metrics/PrometheusEndpoint.h"

#include <prometheus/collectable.h>
#include <prometheus/exposer.h>
#include <prometheus/metric_family.h>

#include <exception>

namespace korvane {

// Hands each scrape the page of that moment, in the library's types.
class PageCollectable final : public prometheus::Collectable {
public:
    explicit PageCollectable(std::function<MetricsPage()> page) : page_(std::move(page)) {}

    // Works on the fresh page returned by page_() and moves names, help texts and labels out of it
    // instead of copying them. Each sample fills only the counter or gauge value that matches its
    // family's type; any type other than Counter is exported as a gauge.
    std::vector<prometheus::MetricFamily> Collect() const override {
        std::vector<prometheus::MetricFamily> families;
        for (MetricFamily& family : page_()) {
            prometheus::MetricFamily out;
            out.name = std::move(family.Name);
            out.help = std::move(family.Help);
            out.type = family.Type == MetricType::Counter ? prometheus::MetricType::Counter
                                                          : prometheus::MetricType::Gauge;
            out.metric.reserve(family.Samples.size());
            for (MetricSample& sample : family.Samples) {
                prometheus::ClientMetric metric;
                metric.label.reserve(sample.Labels.size());
                for (auto& [name, value] : sample.Labels)
                    metric.label.push_back({std::move(name), std::move(value)});
                if (family.Type == MetricType::Counter) {
                    metric.counter.value = sample.Value;
                } else {
                    metric.gauge.value = sample.Value;
                }
                out.metric.push_back(std::move(metric));
            }
            families.push_back(std::move(out));
        }
        return families;
    }

private:
    std::function<MetricsPage()> page_;
};

PrometheusEndpoint::PrometheusEndpoint() = default;

PrometheusEndpoint::~PrometheusEndpoint() { Close(); }

Status PrometheusEndpoint::Listen(const ListenAddress& address, const std::vector<ServedPage>& pages) {
    // Calling Listen again replaces the running exposer rather than adding a second one beside it.
    Close();
    try {
        // One server thread: scrapes are answered one after another, which a
        // fleet's server does.
        exposer_ = std::make_unique<prometheus::Exposer>(address.Text(), 1);
    } catch (const std::exception& error) {
        // A constructor failure, such as a port already in use, becomes a Status; Close has
        // already left no exposer and no collectables behind.
        return Status::Failure(address.Text() + ": cannot listen there (" + error.what() + ")");
    }
    for (const ServedPage& page : pages) {
        collectables_.push_back(std::make_shared<PageCollectable>(page.Page));
        exposer_->RegisterCollectable(collectables_.back(), page.Path);
    }
    return Status::Success();
}

void PrometheusEndpoint::Close() {
    // The exposer is reset before the collectables are dropped, so none is released while a live
    // exposer still has it registered.
    exposer_.reset();
    collectables_.clear();
}

}  // namespace korvane
