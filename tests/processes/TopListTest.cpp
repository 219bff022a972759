#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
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
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> writers;
    for (const char* name : {"writerA", "writerB"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(gate[1]);
            char go;
            if (::read(gate[0], &go, 1) != 0) ::_exit(2);
            bool ok = true;
            for (int day = 1; day <= Days; ++day) {
                const DateTime when = EncodeDateTime({2026, 1, 1}) + day;
                ok = AppendTopList(folder, {"1", name, 4096, "/bin/x", 8192, 1}, when, NumberSeparators{}) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // opens the gate for both
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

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
