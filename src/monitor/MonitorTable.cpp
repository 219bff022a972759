#include "monitor/MonitorTable.h"

#include <algorithm>

namespace korvane {

MonitorTable FillMonitorTable(const std::vector<MonitorInfo>& monitors) {
    MonitorTable table;
    table.MonitorCount = static_cast<std::uint8_t>(std::min<std::size_t>(monitors.size(), 255));
    std::copy_n(monitors.begin(), table.StoredCount(), table.Entries.begin());
    return table;
}

std::string MultipleMonitorsHint(int monitorCount) {
    return "Multiple [" + std::to_string(monitorCount) + "] monitors detected!";
}

}  // namespace korvane
