/*
 * Checks StressTest against a fake object store and scripted random draws. Start picks one of four
 * notices by its first draw, and each Tick creates one numbered object whose hint is the next
 * draw. Finish or Abandon frees the objects. The fake can refuse to create or free given indexes,
 * or store an altered hint, so the read/write error count and the free-failure callback can be set
 * exactly. The summary's memory comes from the fake's HeldBytes, so tests choose the megabytes
 * shown through bytesPerObject. The bug crawl is checked both as a pure step and as direction kept
 * across calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "monitor/StressTest.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

// The expected MB texts below treat one MB as this many bytes: two objects of 11 * MiB / 4 read
// 5.50 MB.
constexpr std::uint64_t MiB = 1024 * 1024;

// Holds hints by index and can be told to fail or to garble particular objects.
class FakeStressObjects final : public StressObjectFactory {
public:
    // Refuses indexes in failCreate without storing anything. For indexes in tampered it stores
    // the hint with "1" appended, so reading it back differs from what was written and counts as
    // one read/write error.
    bool CreateObject(int index, const std::string& hint) override {
        if (failCreate.count(index) != 0) return false;
        held[index] = tampered.count(index) != 0 ? hint + "1" : hint;
        return true;
    }
    std::string HintOf(int index) override { return held.at(index); }
    // Fails for indexes in failFree, and for any index not held because erase then removes
    // nothing. A failed free leaves the entry in held.
    bool FreeObject(int index) override {
        if (failFree.count(index) != 0) return false;
        return held.erase(index) == 1;
    }
    // Counts its calls so a test can show that Abandon frees everything in one call.
    void FreeAll() override {
        ++freeAllCalls;
        held.clear();
    }
    // Memory is the number of held objects times bytesPerObject. With the default 0, every summary
    // reads 0.00 MB.
    std::uint64_t HeldBytes() override { return held.size() * bytesPerObject; }

    std::uint64_t bytesPerObject = 0;
    std::map<int, std::string> held;
    std::set<int> failCreate, tampered, failFree;
    int freeAllCalls = 0;
};

struct StressTestFixture : ::testing::Test {
    FakeStressObjects objects;
    ScriptedRandom random;
    // The first separator is the decimal one, as HeldMemoryCase's PrintTo shows. This instance is
    // fixed at construction, so cases needing other separators build their own.
    StressTest test{objects, random, NumberSeparators{".", ","}};

    // Expected summary for a count, an already formatted memory figure and an error count, e.g.
    // Summary(5, "0.00 MB", 2).
    std::string Summary(int count, const char* memory, int errors) {
        return "The stress test has finished. " + std::to_string(count) + " objects created and freed up " +
               memory + " occupied memory.\nInteger Read/write errors: " + std::to_string(errors);
    }
};

const std::string IntegerNotice =
    "During the test an integer read/write test is running with random numbers and the error is counted.";
const std::string MemTestNotice =
    "If you experience strange behaviour of the system or blue screen during or after the test you may "
    "consider to test memory modules with MemTest86 in DOS mode or similar!";
const std::string AllocationNotice =
    "If the memory usage for the process will be too high, the OS may decide to stop the memory allocation "
    "and the test will stop itself!";
const std::string WarningNotice =
    "Warning! During the test you may experience performance issues! If any problem occurs the test will "
    "stop itself automatically, and will try to free up the occupied memory!";

struct NoticeCase {
    int draw;
    const std::string* notice;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << "draw " << c.draw; }

struct StressNoticeTest : StressTestFixture, ::testing::WithParamInterface<NoticeCase> {};

// The draw is consumed by Start's notice choice, after exactly one reseed, and Start leaves the
// test running.
TEST_P(StressNoticeTest, DrawPicksTheNoticeAfterReseeding) {
    random.draws = {GetParam().draw};
    EXPECT_EQ(test.Start(), *GetParam().notice);
    EXPECT_EQ(random.randomizeCalls, 1);
    EXPECT_TRUE(test.Running());
}

// Probes both ends of each band: 0 to 24 gives the integer notice, 25 to 49 the memory module
// notice, 50 to 74 the allocation notice, and 75 to 99 the warning.
INSTANTIATE_TEST_SUITE_P(Ranges, StressNoticeTest,
                         ::testing::Values(NoticeCase{0, &IntegerNotice}, NoticeCase{24, &IntegerNotice},
                                           NoticeCase{25, &MemTestNotice}, NoticeCase{49, &MemTestNotice},
                                           NoticeCase{50, &AllocationNotice},
                                           NoticeCase{74, &AllocationNotice}, NoticeCase{75, &WarningNotice},
                                           NoticeCase{99, &WarningNotice}));

TEST_F(StressTestFixture, TickBeforeStartDoesNothing) {
    EXPECT_EQ(test.Tick(0), StressTickOutcome::Idle);
    EXPECT_TRUE(objects.held.empty());
}

struct LoadCase {
    int loadPercent;
    StressTickOutcome outcome;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << "load " << c.loadPercent << "%"; }

struct StressLoadTest : StressTestFixture, ::testing::WithParamInterface<LoadCase> {};

// At a load of 98 the first tick still creates one object. At 99 or more it asks to stop without
// creating, so Count stays 0 and matches the fake.
TEST_P(StressLoadTest, FirstTickCreatesOnlyUpToTheLimit) {
    test.Start();
    EXPECT_EQ(test.Tick(GetParam().loadPercent), GetParam().outcome);
    EXPECT_EQ(test.Count(), objects.held.size());
}

INSTANTIATE_TEST_SUITE_P(Loads, StressLoadTest,
                         ::testing::Values(LoadCase{98, StressTickOutcome::Created},
                                           LoadCase{99, StressTickOutcome::StopRequested},
                                           LoadCase{100, StressTickOutcome::StopRequested}));

// Start spends the first draw, 0, on the notice. 7 and 65534 become the hints of objects 1 and 2,
// so indexes start at 1.
TEST_F(StressTestFixture, ObjectsCarryTheirNumberAsHint) {
    random.draws = {0, 7, 65534};
    test.Start();
    EXPECT_EQ(test.Tick(10), StressTickOutcome::Created);
    EXPECT_EQ(test.Tick(10), StressTickOutcome::Created);
    EXPECT_EQ(test.RunningHint(), "Memory stress test is running, created objects: 2");
    EXPECT_EQ(objects.held, (std::map<int, std::string>{{1, "7"}, {2, "65534"}}));
}

// After MaxObjects creations the next tick asks to stop instead, and Finish frees every held
// object.
TEST_F(StressTestFixture, StopsWhenTheTableIsFull) {
    test.Start();
    for (int i = 0; i < StressTest::MaxObjects; ++i) ASSERT_EQ(test.Tick(0), StressTickOutcome::Created) << i;
    EXPECT_EQ(test.Tick(0), StressTickOutcome::StopRequested);
    EXPECT_EQ(test.Count(), StressTest::MaxObjects);
    EXPECT_EQ(test.Finish(nullptr), Summary(StressTest::MaxObjects, "0.00 MB", 0));
    EXPECT_TRUE(objects.held.empty());
}

struct FailingCreateCase {
    int failingIndex;
    int countAfter;
};

void PrintTo(const FailingCreateCase& c, std::ostream* os) { *os << "failing at " << c.failingIndex; }

struct StressFailingCreateTest : StressTestFixture, ::testing::WithParamInterface<FailingCreateCase> {};

// Ticks until the outcome is no longer Created. A refusal at index 1 leaves 0 objects; a refusal
// at index 3 leaves the two made before it, and Finish reports that count.
TEST_P(StressFailingCreateTest, StopsWithTheObjectsMadeSoFar) {
    objects.failCreate = {GetParam().failingIndex};
    test.Start();
    StressTickOutcome outcome = StressTickOutcome::Created;
    while (outcome == StressTickOutcome::Created) outcome = test.Tick(0);
    EXPECT_EQ(outcome, StressTickOutcome::StopRequested);
    EXPECT_EQ(test.Count(), GetParam().countAfter);
    EXPECT_EQ(test.Finish(nullptr), Summary(GetParam().countAfter, "0.00 MB", 0));
}

INSTANTIATE_TEST_SUITE_P(Indexes, StressFailingCreateTest,
                         ::testing::Values(FailingCreateCase{1, 0}, FailingCreateCase{3, 2}));

// Draws 11 to 55 become the hints of objects 1 to 5. Objects 2 and 4 read back altered, giving 2
// errors. Object 3 cannot be freed, so the callback receives 3, yet the summary still names 5.
// Finish then zeroes Count and stops the test.
TEST_F(StressTestFixture, MismatchesCountAndFreeFailuresAreReportedAndPassed) {
    random.draws = {0, 11, 22, 33, 44, 55};
    objects.tampered = {2, 4};
    objects.failFree = {3};
    test.Start();
    for (int i = 0; i < 5; ++i) test.Tick(0);
    std::vector<int> freeFailures;
    const std::string summary = test.Finish([&](int index) { freeFailures.push_back(index); });
    EXPECT_EQ(summary, Summary(5, "0.00 MB", 2));
    EXPECT_EQ(freeFailures, std::vector<int>{3});
    EXPECT_EQ(test.Count(), 0);
    EXPECT_FALSE(test.Running());
}

struct HeldMemoryCase {
    int objects;
    std::uint64_t bytesPerObject;
    NumberSeparators separators;
    const char* text;
};

void PrintTo(const HeldMemoryCase& c, std::ostream* os) {
    *os << c.objects << " objects of " << c.bytesPerObject << " bytes with '" << c.separators.Decimal << "'";
}

struct StressHeldMemoryTest : StressTestFixture, ::testing::WithParamInterface<HeldMemoryCase> {};

// The memory text divides held bytes by MiB and shows two decimals. For example, 2 × 2.75 MiB
// reads 5.50 MB, one 5 KiB object rounds to 0.00 MB, and 2000 is shown without grouping.
TEST_P(StressHeldMemoryTest, SummaryNamesTheMemoryOfTheObjects) {
    StressTest local{objects, random, GetParam().separators};
    objects.bytesPerObject = GetParam().bytesPerObject;
    local.Start();
    for (int i = 0; i < GetParam().objects; ++i) local.Tick(0);
    EXPECT_EQ(local.Finish(nullptr), Summary(GetParam().objects, GetParam().text, 0));
}

INSTANTIATE_TEST_SUITE_P(Objects, StressHeldMemoryTest,
                         ::testing::Values(HeldMemoryCase{2, 11 * MiB / 4, {".", ","}, "5.50 MB"},
                                           HeldMemoryCase{2, 11 * MiB / 4, {",", "."}, "5,50 MB"},
                                           HeldMemoryCase{1, 5 * 1024, {".", ","}, "0.00 MB"},
                                           HeldMemoryCase{1000, 2 * MiB, {".", ","}, "2000.00 MB"},
                                           HeldMemoryCase{0, 2 * MiB, {".", ","}, "0.00 MB"}));

// The program's own growth said 0.00 MB for a second run, whose objects reused the pages the first
// one freed, and more than nothing for a run of no objects.
TEST_F(StressTestFixture, EveryRunNamesItsOwnObjects) {
    // With one MiB per object, 888 objects must read 888.00 MB in both runs. A Start followed at
    // once by Finish must report 0 objects and 0.00 MB.
    objects.bytesPerObject = MiB;
    for (const int run : {1, 2}) {
        test.Start();
        for (int i = 0; i < 888; ++i) test.Tick(0);
        EXPECT_EQ(test.Finish(nullptr), Summary(888, "888.00 MB", 0)) << "run " << run;
    }
    test.Start();
    EXPECT_EQ(test.Finish(nullptr), Summary(0, "0.00 MB", 0));
}

// Abandon frees through a single FreeAll, resets Count and stops the test, so a later Tick is
// Idle.
TEST_F(StressTestFixture, AbandonFreesEverythingWithoutSummary) {
    test.Start();
    for (int i = 0; i < 3; ++i) test.Tick(0);
    test.Abandon();
    EXPECT_EQ(objects.freeAllCalls, 1);
    EXPECT_TRUE(objects.held.empty());
    EXPECT_EQ(test.Count(), 0);
    EXPECT_EQ(test.Tick(0), StressTickOutcome::Idle);
}

struct CrawlCase {
    int top;
    int direction;
    BugStep expected;
};

void PrintTo(const CrawlCase& c, std::ostream* os) { *os << "top " << c.top << " direction " << c.direction; }

struct BugCrawlTest : ::testing::TestWithParam<CrawlCase> {};

// CrawlBug keeps the top within 138 to 323. Inside that range it moves one step with no picture.
// At an end, facing out, it stays put, turns, and names the picture for the new direction.
TEST_P(BugCrawlTest, StepsAndTurnsAtTheEnds) {
    const BugStep step = StressTest::CrawlBug(GetParam().top, GetParam().direction);
    EXPECT_EQ(step.Top, GetParam().expected.Top);
    EXPECT_EQ(step.Direction, GetParam().expected.Direction);
    EXPECT_EQ(step.Picture, GetParam().expected.Picture);
}

INSTANTIATE_TEST_SUITE_P(
    Tops, BugCrawlTest,
    ::testing::Values(
        CrawlCase{323, -1, {322, -1, std::nullopt}}, CrawlCase{200, +1, {201, +1, std::nullopt}},
        CrawlCase{138, -1, {138, +1, "bug_red_down.bmp"}}, CrawlCase{323, +1, {323, -1, "bug_red_up.bmp"}},
        // Outside the crawl range the bug is only put back, never stepped first.
        CrawlCase{137, +1, {138, +1, "bug_red_down.bmp"}}, CrawlCase{324, -1, {323, -1, "bug_red_up.bmp"}},
        CrawlCase{10, -1, {138, +1, "bug_red_down.bmp"}}));

// MoveBug uses the direction the test holds: from 139 going down it reaches 138, at 138 it turns
// with the down picture, and the next call steps to 139. Start sets the direction back to -1.
TEST_F(StressTestFixture, BugKeepsItsDirectionBetweenTicks) {
    test.Start();
    EXPECT_EQ(test.MoveBug(139).Top, 138);
    EXPECT_EQ(test.MoveBug(138).Picture, std::optional<std::string>("bug_red_down.bmp"));
    EXPECT_EQ(test.MoveBug(138).Top, 139);
    EXPECT_EQ(test.BugDirection(), +1);
    test.Start();
    EXPECT_EQ(test.BugDirection(), -1);
}

}  // namespace
}  // namespace korvane
