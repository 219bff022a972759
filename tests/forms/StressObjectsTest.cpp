#include <gtest/gtest.h>
#include <malloc.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "monitor/StressObjects.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A program folder of its own per test, with or without a usable test picture.
struct StressObjectsFixture : ::testing::Test {
    test::TempFolder folder{"test"};

    fs::path Picture() const { return folder / "test" / "test.bmp"; }
};

TEST_F(StressObjectsFixture, TestRunOccupiesMemoryAndFreesIt) {
    fs::copy_file(fs::path(KORVANE_PROGRAM_FOLDER) / "test" / "test.bmp", Picture());
    const auto decodedBytes =
        static_cast<std::uint64_t>(QImage(QString::fromStdString(Picture().string())).sizeInBytes());
    ASSERT_GT(decodedBytes, 0u);

    StressObjects objects(folder);
    LcgRandom random;
    LinuxPlatform platform;
    StressTest test(objects, random, NumberSeparators{".", ","});
    test.Start();
    // Pages other tests of this program freed would otherwise be reused without growing the
    // working set; handing them back first leaves only the objects' own growth to measure.
    ::malloc_trim(0);
    const std::uint64_t before = platform.ReadWorkingSetSize(platform.CurrentProcessId());
    constexpr int created = 20;
    for (int i = 0; i < created; ++i) ASSERT_EQ(test.Tick(0), StressTickOutcome::Created) << i;
    const std::uint64_t after = platform.ReadWorkingSetSize(platform.CurrentProcessId());
    EXPECT_EQ(objects.HeldCount(), static_cast<std::size_t>(created));
    // Loose: decoding also frees buffers the next object may reuse.
    EXPECT_GE(after, before + decodedBytes * created / 2) << "before " << before << ", after " << after;

    // The summary names the objects' own memory: every picture decoded, and the hints.
    const std::uint64_t held = objects.HeldBytes();
    EXPECT_GE(held, decodedBytes * created);
    EXPECT_LT(held, decodedBytes * created + 1024);
    const std::string summary = test.Finish(nullptr);
    EXPECT_EQ(summary, "The stress test has finished. 20 objects created and freed up " +
                           StressTest::OccupiedMemoryText(held, NumberSeparators{".", ","}) +
                           " occupied memory.\nInteger Read/write errors: 0");
    EXPECT_EQ(objects.HeldBytes(), 0u);
    EXPECT_EQ(objects.HeldCount(), 0u);
}

TEST_F(StressObjectsFixture, ObjectKeepsItsHintUntilFreed) {
    fs::copy_file(fs::path(KORVANE_PROGRAM_FOLDER) / "test" / "test.bmp", Picture());
    StressObjects objects(folder);
    ASSERT_TRUE(objects.CreateObject(7, "40312"));
    EXPECT_EQ(objects.HintOf(7), "40312");
    EXPECT_TRUE(objects.FreeObject(7));
    EXPECT_FALSE(objects.FreeObject(7));
    EXPECT_EQ(objects.HintOf(7), "");
}

struct BrokenPictureCase {
    const char* name;
    const char* content;  // nullptr: no file
};

void PrintTo(const BrokenPictureCase& c, std::ostream* os) { *os << c.name; }

struct StressObjectsBrokenTest : StressObjectsFixture, ::testing::WithParamInterface<BrokenPictureCase> {};

TEST_P(StressObjectsBrokenTest, FirstObjectFails) {
    if (GetParam().content != nullptr) std::ofstream(Picture(), std::ios::binary) << GetParam().content;
    StressObjects objects(folder);
    EXPECT_FALSE(objects.CreateObject(1, "5"));
    EXPECT_EQ(objects.HeldCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pictures, StressObjectsBrokenTest,
                         ::testing::Values(BrokenPictureCase{"missing", nullptr},
                                           BrokenPictureCase{"truncated", "BM\x36\x00\x03\x00"},
                                           BrokenPictureCase{"not_a_picture", "hello"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
