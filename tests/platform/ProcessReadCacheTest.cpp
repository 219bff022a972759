#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/linux/ProcessReadCache.h"

namespace korvane {
namespace {

ProcessImage Image(const std::string& path) {
    ProcessImage process;
    process.ImageName = path.substr(path.rfind('/') + 1);
    process.PathText = path;
    return process;
}

// One pass that sees the processes of a table: each found when it is the one remembered, else
// remembered anew. Gives the PIDs that were found.
std::vector<ProcessId> Pass(ProcessReadCache& cache,
                            const std::vector<std::tuple<ProcessId, std::uint64_t, std::string>>& table) {
    std::vector<ProcessId> found;
    cache.BeginPass();
    for (const auto& [pid, started, name] : table) {
        if (cache.Find(pid, started, name))
            found.push_back(pid);
        else
            cache.Remember(pid, started, name, Image("/usr/bin/" + name));
    }
    cache.EndPass();
    return found;
}

TEST(ProcessReadCache, KnowsAProcessOnlyByItsPidStartTimeAndName) {
    ProcessReadCache cache;
    EXPECT_TRUE(Pass(cache, {{10, 100, "a"}, {11, 100, "b"}, {12, 100, "c"}, {13, 100, "d"}}).empty());
    // 11 is another process under the same PID, 12 executed another program, 13 ended.
    EXPECT_EQ(Pass(cache, {{10, 100, "a"}, {11, 101, "b"}, {12, 100, "sh"}}), (std::vector<ProcessId>{10}));
    EXPECT_EQ(cache.Size(), 3u) << "the ended process is forgotten";
    EXPECT_EQ(Pass(cache, {{10, 100, "a"}, {11, 101, "b"}, {12, 100, "sh"}, {13, 100, "d"}}),
              (std::vector<ProcessId>{10, 11, 12}))
        << "13 is read afresh even with the start time it had";
}

TEST(ProcessReadCache, KeepsWhatWasLearntOfAProcess) {
    ProcessReadCache cache;
    cache.BeginPass();
    KnownProcess& first = cache.Remember(7, 5, "app", Image("/opt/app"));
    first.Details =
        std::make_unique<KnownDetails>(KnownDetails{cache.Share("alice"), std::string("app\0-v\0", 7)});
    cache.EndPass();

    cache.BeginPass();
    const KnownProcess* again = cache.Find(7, 5, "app");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextOf(again->ImageName), "app");
    EXPECT_EQ(TextOf(again->Path.Text), "/opt/app");
    ASSERT_NE(again->Details, nullptr);
    EXPECT_EQ(TextOf(again->Details->User), "alice");
    EXPECT_EQ(again->Details->CommandLine, std::string("app\0-v\0", 7));
    // A reused PID never gives the old process's command line, even when asked again by the old identity.
    EXPECT_EQ(cache.Find(7, 6, "app"), nullptr);
    EXPECT_EQ(cache.Find(7, 5, "app"), nullptr);
    cache.EndPass();
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(ProcessReadCache, ProcessesOfOneProgramShareItsTexts) {
    ProcessReadCache cache;
    cache.BeginPass();
    const KnownProcess& first = cache.Remember(7, 5, "app", Image("/opt/app"));
    const KnownProcess& second = cache.Remember(8, 5, "app", Image("/opt/app"));
    const KnownProcess& other = cache.Remember(9, 5, "tool", Image("/opt/tool"));
    EXPECT_EQ(first.Path.Text, second.Path.Text) << "one copy of the path";
    EXPECT_EQ(first.ImageName, second.ImageName);
    EXPECT_EQ(TextOf(other.Path.Text), "/opt/tool");
    EXPECT_EQ(TextOf(first.Path.Text), "/opt/app");
}

}  // namespace
}  // namespace korvane
