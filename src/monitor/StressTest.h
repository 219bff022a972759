#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/PictureFormat.h"
#include "common/RandomSource.h"

namespace korvane {

// The picture objects the stress test fills memory with, each known by its index 1..65535.
// The logic sees only this, so it runs without a window system.
class StressObjectFactory {
public:
    virtual ~StressObjectFactory() = default;
    // Makes object index with its own copy of the test picture and the given hint; false when
    // the object cannot be made or its picture not loaded, and then nothing is kept for index.
    virtual bool CreateObject(int index, const std::string& hint) = 0;
    virtual std::string HintOf(int index) = 0;
    // Releases object index; false when that fails.
    virtual bool FreeObject(int index) = 0;
    // Releases whatever is still held, without reporting anything.
    virtual void FreeAll() = 0;
    // The memory the objects held now occupy: their pictures and hints.
    virtual std::uint64_t HeldBytes() = 0;
};

enum class StressTickOutcome {
    Created,        // one more object exists
    StopRequested,  // the caller runs its stop handler now
    Idle,           // no test is running; nothing happened
};

// Where the crawling bug picture goes next. Picture names the file under pic/ to show from now
// on, and is empty while the picture stays as it is.
struct BugStep {
    int Top = 0;
    int Direction = 0;
    std::optional<std::string> Picture;
};

// The memory stress test: one more picture object per tick until the memory load passes the
// limit, the object table is full, or an object cannot be made. Every object carries a random
// number twice, once here as an integer and once as its hint text; the copies are compared when
// the objects are freed, and each mismatch counts as an integer read/write error.
class StressTest {
public:
    static constexpr int MaxObjects = 65535;
    static constexpr int LoadLimitPercent = 98;
    // The bug crawls over the height of the memory graph, one pixel per tick.
    static constexpr int BugHighestTop = 138;
    static constexpr int BugLowestTop = 323;
    static constexpr const char* BugUpPicture = "bug_red_up.bmp";
    static constexpr const char* BugDownPicture = "bug_red_down.bmp";

    StressTest(StressObjectFactory& objects, RandomSource& random, NumberSeparators separators);

    // Reseeds, picks the notice to show before the test runs, and starts a fresh test with no
    // objects and the bug heading up.
    std::string Start();

    // One tick of the running test at the memory load the monitoring measured last.
    StressTickOutcome Tick(int loadPercent);

    // Draws the number of entry index and creates its object with the number's text as hint.
    bool CreateStressObject(int index);

    // Compares and frees objects 1..Count(); returns the number of mismatches. onFreeFailure is
    // called with the index of each object whose release fails, and freeing goes on after it.
    int FreeStressObjects(const std::function<void(int index)>& onFreeFailure);

    // Ends the running test: measures the memory its objects occupy, frees every object and
    // returns the summary to show. The test is idle afterwards.
    std::string Finish(const std::function<void(int index)>& onFreeFailure);

    // Ends the test without a summary, as on closing the program.
    void Abandon();

    // Moves the bug one step in its current direction and turns it at either end.
    BugStep MoveBug(int top);

    bool Running() const { return running_; }
    std::uint16_t Count() const { return count_; }
    int BugDirection() const { return bugDirection_; }
    std::string RunningHint() const;

    static std::string NoticeFor(int draw);
    static BugStep CrawlBug(int top, int direction);
    // The memory the objects occupied, as "12.34 MB". It is theirs alone: the working set of the
    // whole program also counts pages an earlier run freed, or libraries loaded meanwhile.
    static std::string OccupiedMemoryText(std::uint64_t bytes, const NumberSeparators& separators);
    static std::string SummaryText(int count, const std::string& occupiedMemory, int errors);

private:
    StressObjectFactory& objects_;
    RandomSource& random_;
    NumberSeparators separators_;

    bool running_ = false;
    std::uint16_t count_ = 0;
    int bugDirection_ = -1;
    // Entry i is the number object i carries as its hint; entry 0 is unused.
    std::vector<std::int32_t> numbers_;
};

}  // namespace korvane
