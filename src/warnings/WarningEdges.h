#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace korvane {

// The warning conditions of one monitoring tick with the figures they were found at.
struct WarningFigures {
    bool SystemLoadHit = false;
    int LoadPercent = 0;
    bool CpuUsageHit = false;
    double CpuUsagePercent = 0;
    // The process count is known only on a tick whose process step ran; on the others the
    // condition stays as it was.
    std::optional<bool> ProcessCountHit;
    int ProcessCount = 0;
};

// The conditions that last over ticks, in the order of their notices.
enum class WarningCondition { MemoryLoad, CpuUsage, ProcessCount };
inline constexpr std::size_t WarningConditionCount = 3;

// Follows the conditions from tick to tick: which hold now and which have just started.
class WarningEdges {
public:
    struct Tick {
        std::array<bool, WarningConditionCount> Holds{};
        std::array<bool, WarningConditionCount> Started{};
    };
    Tick Observe(const WarningFigures& figures) {
        const std::array<std::optional<bool>, WarningConditionCount> hits{
            figures.SystemLoadHit, figures.CpuUsageHit, figures.ProcessCountHit};
        Tick tick;
        for (std::size_t i = 0; i < WarningConditionCount; ++i) {
            const bool holds = hits[i].value_or(holds_[i]);
            tick.Started[i] = holds && !holds_[i];
            tick.Holds[i] = holds_[i] = holds;
        }
        return tick;
    }

private:
    std::array<bool, WarningConditionCount> holds_{};
};

}  // namespace korvane
