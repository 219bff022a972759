#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "common/TextFile.h"
#include "processes/TopList.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Two instances started in one folder both find a new day's file missing: the header must be
// written once, first, and every line of both must be there whole.
TEST(TopListFile, TwoWritersStartingTheSameDaysWriteOneHeader) {
    const test::TempFolder folder({"csv"});

    // Both writers wait at the gate, then go through the same new days in step, so each day's
    // file is started by both at nearly the same moment.
    constexpr int Days = 60;
    // The writers share nothing but the folder, as two instances do: the file system decides.
    std::latch gate(3);
    std::atomic<int> failures{0};
    std::vector<std::jthread> writers;
    for (const char* name : {"writerA", "writerB"}) {
        writers.emplace_back([&, name] {
            gate.arrive_and_wait();
            for (int day = 1; day <= Days; ++day) {
                const DateTime when = EncodeDateTime({2026, 1, 1}) + day;
                if (!AppendTopList(folder, {"1", name, 4096, "/bin/x", 8192, 1}, when, NumberSeparators{}))
                    ++failures;
            }
        });
    }
    gate.arrive_and_wait();  // opens the gate for both
    writers.clear();
    EXPECT_EQ(failures, 0);

    for (int day = 1; day <= Days; ++day) {
        const DateTime when = EncodeDateTime({2026, 1, 1}) + day;
        const std::vector<std::string> lines =
            ReadLines(TopListPath(folder, when)).value_or(std::vector<std::string>{});
        ASSERT_EQ(lines.size(), 3u) << FormatDateTime("yyyymmdd", when);
        EXPECT_EQ(lines[0], TopListHeader()) << FormatDateTime("yyyymmdd", when);
        EXPECT_NE(lines[1], lines[2]);
        for (const std::string& line : {lines[1], lines[2]})
            EXPECT_TRUE(line.find(";writerA;") != std::string::npos ||
                        line.find(";writerB;") != std::string::npos)
                << line;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "csv"), fs::directory_iterator{}), Days)
        << "no temporary file is left behind";
}

}  // namespace
}  // namespace korvane
