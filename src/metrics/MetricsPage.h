#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korvane {

// The figures of one scrape in the shape of the text exposition format, before
// any library sees them: families of samples, each sample with its labels.
enum class MetricType { Gauge, Counter };

struct MetricSample {
    std::vector<std::pair<std::string, std::string>> Labels;
    double Value = 0;
};

struct MetricFamily {
    std::string Name;
    std::string Help;
    MetricType Type = MetricType::Gauge;
    std::vector<MetricSample> Samples;
};

using MetricsPage = std::vector<MetricFamily>;

}  // namespace korvane
