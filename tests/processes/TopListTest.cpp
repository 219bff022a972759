#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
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
    // The gate is a mutex and a condition variable, not std::latch, whose wait in MinGW's
    // libstdc++ 12 can miss its wake-up and hang the test.
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    int arrived = 0;
    const auto arriveAndWait = [&] {
        std::unique_lock lock(gateMutex);
        if (++arrived == 3) {
            gateOpened.notify_all();
        } else {
            gateOpened.wait(lock, [&] { return arrived == 3; });
        }
    };
    std::atomic<int> failures{0};
    std::vector<std::jthread> writers;
    for (const char* name : {"writerA", "writerB"}) {
        writers.emplace_back([&, name] {
            arriveAndWait();
            for (int day = 1; day <= Days; ++day) {
                const DateTime when = EncodeDateTime({2026, 1, 1}) + day;
                if (!AppendTopList(folder, {"1", name, 4096, "/bin/x", 8192, 1}, when, NumberSeparators{}))
                    ++failures;
            }
        });
    }
    arriveAndWait();  // opens the gate for both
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
