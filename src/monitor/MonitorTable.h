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

// The main panel's fixed size.
inline constexpr int MainWindowWidth = 768;
inline constexpr int MainWindowHeight = 430;

struct WindowPosition {
    int Left = 0;
    int Top = 0;
    bool operator==(const WindowPosition&) const = default;
};

// Where a saved position puts the main window. On a single monitor it is kept on the screen: past
// the right (bottom) edge it moves to 5 pixels inside it, a negative left (top) becomes 5. With
// several monitors the saved position stands as it is.
WindowPosition PlaceSavedWindow(WindowPosition saved, const MonitorTable& monitors);
std::string MultipleMonitorsHint(int monitorCount);

}  // namespace korvane
