/*
 * Reads the per-processor idle times out of a raw performance data block by walking its nested
 * records, using offsets and lengths taken from the block itself. Every structure is copied out
 * through ReadAt, which checks bounds, so a short or damaged block yields nothing instead of a
 * read past its end. The walk goes from the data block header through the object types to the
 * processor object's counter definitions, where it finds the idle counter. It then reads each
 * instance with its name and counter block.
 */
#include "platform/windows/PerformanceData.h"

// clang-format off
#include <windows.h>
#include <winperf.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace korvane::windows {

namespace {

// Copies a structure out of the block at offset, when it lies wholly inside.
template <class T>
bool ReadAt(std::string_view block, std::size_t offset, T& value) {
    // Checking offset first keeps block.size() - offset from wrapping around.
    if (offset > block.size() || block.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, block.data() + offset, sizeof(T));
    return true;
}

// An instance's name: the digits of a processor's number, or anything else (such as "_Total").
std::optional<unsigned long> ProcessorNumber(std::string_view block, std::size_t offset, DWORD bytes) {
    if (offset > block.size() || block.size() - offset < bytes || bytes < sizeof(wchar_t))
        return std::nullopt;
    std::wstring name(bytes / sizeof(wchar_t), L'\0');
    std::memcpy(name.data(), block.data() + offset, name.size() * sizeof(wchar_t));
    // The name is cut at the first NUL, so a terminator or padding counted in NameLength is
    // dropped.
    name.resize(std::wcslen(name.c_str()));
    // At most six digits keeps stoul in range, so it cannot throw; "_Total" and empty names give
    // nothing.
    if (name.empty() || name.size() > 6 ||
        !std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::nullopt;
    return std::stoul(name);
}

}  // namespace

std::optional<ProcessorTimes> ParseProcessorPerformanceData(std::string_view block) {
    PERF_DATA_BLOCK data{};
    if (!ReadAt(block, 0, data) || std::wmemcmp(data.Signature, L"PERF", 4) != 0) return std::nullopt;
    const auto clock = static_cast<std::uint64_t>(data.PerfTime100nSec.QuadPart);
    std::size_t objectAt = data.HeaderLength;
    for (DWORD object = 0; object < data.NumObjectTypes; ++object) {
        PERF_OBJECT_TYPE type{};
        // A zero length would leave objectAt in place and revisit the same object, so it counts as
        // damage.
        if (!ReadAt(block, objectAt, type) || type.TotalByteLength == 0) return std::nullopt;
        if (type.ObjectNameTitleIndex != ProcessorObjectTitleIndex) {
            objectAt += type.TotalByteLength;
            continue;
        }
        // The counter of idle time among the object's counters.
        std::optional<DWORD> counterOffset;
        std::size_t counterAt = objectAt + type.HeaderLength;
        for (DWORD counter = 0; counter < type.NumCounters; ++counter) {
            PERF_COUNTER_DEFINITION definition{};
            if (!ReadAt(block, counterAt, definition) || definition.ByteLength == 0) return std::nullopt;
            // Only an 8-byte counter is taken; if several match, the last one wins.
            if (definition.CounterNameTitleIndex == ProcessorTimeCounterTitleIndex &&
                definition.CounterSize == 8)
                counterOffset = definition.CounterOffset;
            counterAt += definition.ByteLength;
        }
        // A NumInstances of zero or below means the object has no instances to read.
        if (!counterOffset || type.NumInstances <= 0) return std::nullopt;

        std::map<unsigned long, std::uint64_t> idleByProcessor;
        std::size_t instanceAt = objectAt + type.DefinitionLength;
        for (LONG instance = 0; instance < type.NumInstances; ++instance) {
            // Each instance is its definition with its name, then its counter block.
            PERF_INSTANCE_DEFINITION definition{};
            PERF_COUNTER_BLOCK counters{};
            std::uint64_t idle = 0;
            if (!ReadAt(block, instanceAt, definition) || definition.ByteLength == 0) return std::nullopt;
            const std::size_t countersAt = instanceAt + definition.ByteLength;
            // The counter block must be long enough to hold the 8-byte value at its offset before
            // that value is read.
            if (!ReadAt(block, countersAt, counters) || counters.ByteLength < *counterOffset + sizeof idle ||
                !ReadAt(block, countersAt + *counterOffset, idle)) {
                return std::nullopt;
            }
            if (const auto number =
                    ProcessorNumber(block, instanceAt + definition.NameOffset, definition.NameLength)) {
                // Keyed by number, so the output runs in processor order whatever the block's
                // order, and a repeated number keeps its last value.
                idleByProcessor[*number] = idle;
            }
            instanceAt = countersAt + counters.ByteLength;
        }
        if (idleByProcessor.empty()) return std::nullopt;
        ProcessorTimes times;
        ProcessorInstanceTimes total;
        for (const auto& [number, idle] : idleByProcessor) {
            // Idle is clamped to the clock. Example: idle 30 and 50 against a clock of 100 give
            // {30,100} and {50,100}, plus a total of {80,200}.
            times.Instances.push_back({.Idle = std::min(idle, clock), .Total = clock});
            total.Idle += times.Instances.back().Idle;
            total.Total += clock;
        }
        times.Instances.push_back(total);
        // Only the first processor object is read; any later objects are not looked at.
        return times;
    }
    return std::nullopt;
}

}  // namespace korvane::windows
