#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

struct MonitorInfo {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Primary = false;
};

inline constexpr std::size_t MonitorTableSize = 5;

// The monitors of the desktop in its order. The table has room for five; further monitors
// are counted but not stored.
struct MonitorTable {
    std::uint8_t MonitorCount = 0;
    std::array<MonitorInfo, MonitorTableSize> Entries{};
    std::size_t StoredCount() const {
        return MonitorCount < MonitorTableSize ? MonitorCount : MonitorTableSize;
    }
};

MonitorTable FillMonitorTable(const std::vector<MonitorInfo>& monitors);
std::string MultipleMonitorsHint(int monitorCount);

}  // namespace korvane
