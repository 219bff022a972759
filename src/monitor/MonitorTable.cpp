/*
 * Builds the monitor table from the desktop's monitor list and places a saved main-window position
 * on it. Only a desktop with exactly one monitor has its position pulled back onto the screen.
 */
#include "monitor/MonitorTable.h"

#include <algorithm>

namespace korvane {

MonitorTable FillMonitorTable(const std::vector<MonitorInfo>& monitors) {
    MonitorTable table;
    // The count is capped at 255 so the byte does not wrap; for example, 300 monitors count as
    // 255.
    table.MonitorCount = static_cast<std::uint8_t>(std::min<std::size_t>(monitors.size(), 255));
    std::copy_n(monitors.begin(), table.StoredCount(), table.Entries.begin());
    return table;
}

namespace {

int KeepOnScreen(int start, int size, int screenSize) {
    // For example, on a 1024-wide screen a left of 400 plus the 768-wide window passes the edge,
    // so the left becomes 1024 - 768 - 5 = 251.
    if (start + size > screenSize) return screenSize - size - 5;
    if (start < 0) return 5;
    return start;
}

}  // namespace

WindowPosition PlaceSavedWindow(WindowPosition saved, const MonitorTable& monitors) {
    if (monitors.MonitorCount != 1) return saved;
    const MonitorInfo& screen = monitors.Entries[0];
    return {KeepOnScreen(saved.Left, MainWindowWidth, screen.Width),
            KeepOnScreen(saved.Top, MainWindowHeight, screen.Height)};
}

std::string MultipleMonitorsHint(int monitorCount) {
    return "Multiple [" + std::to_string(monitorCount) + "] monitors detected!";
}

}  // namespace korvane
