// clang-format off
#include <windows.h>
#include <winperf.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/windows/PerformanceData.h"

namespace korvane::windows {
namespace {

// Appends the value's sizeof bytes as they lie in memory, so each Windows header enters the block
// with its own struct layout.
template <class T>
void Append(std::string& block, const T& value) {
    block.append(reinterpret_cast<const char*>(&value), sizeof value);
}

struct Instance {
    std::wstring Name;
    std::uint64_t Idle;
};

// A performance data block as the registry gives it: a thread object first (skipped), then the
// processor object with two counters, the idle time one second of them.
std::string Block(const std::vector<Instance>& instances, std::uint64_t clock) {
    std::string object;
    PERF_OBJECT_TYPE type{};
    type.HeaderLength = sizeof type;
    // Instances begin DefinitionLength bytes into the object, here right after the two counter
    // definitions.
    type.DefinitionLength = sizeof type + 2 * sizeof(PERF_COUNTER_DEFINITION);
    type.ObjectNameTitleIndex = ProcessorObjectTitleIndex;
    type.NumCounters = 2;
    type.NumInstances = static_cast<LONG>(instances.size());
    PERF_COUNTER_DEFINITION other{}, idle{};
    other.ByteLength = idle.ByteLength = sizeof other;
    other.CounterNameTitleIndex = 142;
    other.CounterSize = 8;
    other.CounterOffset = 8;
    idle.CounterNameTitleIndex = ProcessorTimeCounterTitleIndex;
    idle.CounterSize = 8;
    // Offsets count from each instance's counter block: its 4-byte ByteLength and 4 padding bytes
    // come first, so the counters sit at 8 and 16.
    idle.CounterOffset = 16;
    std::string body;
    for (const Instance& instance : instances) {
        PERF_INSTANCE_DEFINITION definition{};
        const std::size_t nameBytes = (instance.Name.size() + 1) * sizeof(wchar_t);
        definition.NameOffset = sizeof definition;
        definition.NameLength = static_cast<DWORD>(nameBytes);
        // Rounded up to a multiple of 8: with the 24-byte definition, name "1" takes (1+1)*2 = 4
        // bytes and 28 becomes 32; "_Total" takes 14 bytes and 38 becomes 40.
        definition.ByteLength = static_cast<DWORD>((sizeof definition + nameBytes + 7) / 8 * 8);
        Append(body, definition);
        body.append(reinterpret_cast<const char*>(instance.Name.c_str()), nameBytes);
        body.resize(body.size() + definition.ByteLength - sizeof definition - nameBytes, '\0');
        PERF_COUNTER_BLOCK counters{};
        counters.ByteLength = 24;
        Append(body, counters);
        // Pads the 4-byte PERF_COUNTER_BLOCK to 8; the other counter's 77 and the idle value then
        // fill the 24 bytes that ByteLength states.
        body.resize(body.size() + 4, '\0');
        Append(body, std::uint64_t{77});
        Append(body, instance.Idle);
    }
    type.TotalByteLength = static_cast<DWORD>(type.DefinitionLength + body.size());
    Append(object, type);
    Append(object, other);
    Append(object, idle);
    object += body;

    PERF_OBJECT_TYPE thread{};
    // A bare header whose total length is its own size, so stepping over it by TotalByteLength
    // reaches the processor object.
    thread.TotalByteLength = thread.DefinitionLength = thread.HeaderLength = sizeof thread;
    thread.ObjectNameTitleIndex = 232;

    PERF_DATA_BLOCK data{};
    std::memcpy(data.Signature, L"PERF", 4 * sizeof(wchar_t));
    data.HeaderLength = sizeof data;
    data.NumObjectTypes = 2;
    data.PerfTime100nSec.QuadPart = static_cast<LONGLONG>(clock);
    std::string block;
    Append(block, data);
    Append(block, thread);
    block += object;
    return block;
}

TEST(PerformanceData, GivesEachProcessorsIdleTimeAgainstTheBlocksClock) {
    // The block lists "1" before "0", yet the first result holds 100, so instances are expected in
    // processor order with the total last.
    const auto times = ParseProcessorPerformanceData(Block({{L"1", 300}, {L"0", 100}, {L"_Total", 5}}, 1000));
    ASSERT_TRUE(times);
    ASSERT_EQ(times->Instances.size(), 3u);
    EXPECT_EQ(times->Instances[0].Idle, 100u);
    EXPECT_EQ(times->Instances[1].Idle, 300u);
    EXPECT_EQ(times->Instances[0].Total, 1000u);
    EXPECT_EQ(times->Instances[2].Idle, 400u) << "the sum, not the block's _Total";
    // The total's Total is the clock times the two processors: 2 × 1000 = 2000.
    EXPECT_EQ(times->Instances[2].Total, 2000u);
}

// Wine's block has no processor object; a damaged block of any length gives nothing, never a crash.
TEST(PerformanceData, NoProcessorObjectOrADamagedBlockGivesNothing) {
    EXPECT_FALSE(ParseProcessorPerformanceData(Block({}, 1000)));
    // A block whose only instance is _Total, with no processor beside it, also counts as no
    // processor data.
    EXPECT_FALSE(ParseProcessorPerformanceData(Block({{L"_Total", 5}}, 1000)));
    const std::string whole = Block({{L"0", 100}, {L"1", 300}}, 1000);
    // Every proper prefix, from zero bytes up to one short of whole, must be refused rather than
    // read past its end.
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(ParseProcessorPerformanceData(std::string_view(whole).substr(0, length))) << length;
    std::string wrongSignature = whole;
    wrongSignature[0] = 'X';
    EXPECT_FALSE(ParseProcessorPerformanceData(wrongSignature));
}

}  // namespace
}  // namespace korvane::windows
