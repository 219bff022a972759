/*
 * Runs the memory stress test. Start resets the test and arms it. Each Tick creates one more
 * numbered picture object through the factory, until the object limit, the load limit or a failed
 * creation asks to stop. Finish checks every object's hint against its stored number, frees all
 * the objects and builds the summary. Abandon clears everything without a summary. MoveBug carries
 * the crawling picture's direction from one call to the next.
 */
#include "monitor/StressTest.h"

#include <utility>

namespace korvane {

StressTest::StressTest(StressObjectFactory& objects, RandomSource& random, NumberSeparators separators)
    : objects_(objects), random_(random), separators_(std::move(separators)) {}

std::string StressTest::NoticeFor(int draw) {
    // The draw from Random(100) falls into quarters: 75..99, 50..74, 25..49 and 0..24 each pick
    // one notice.
    if (draw >= 75) {
        return "Warning! During the test you may experience performance issues! If any problem occurs the "
               "test will stop itself automatically, and will try to free up the occupied memory!";
    }
    if (draw >= 50) {
        return "If the memory usage for the process will be too high, the OS may decide to stop the memory "
               "allocation and the test will stop itself!";
    }
    if (draw >= 25) {
        return "If you experience strange behaviour of the system or blue screen during or after the test "
               "you may consider to test memory modules with MemTest86 in DOS mode or similar!";
    }
    return "During the test an integer read/write test is running with random numbers and the error is "
           "counted.";
}

std::string StressTest::Start() {
    random_.Randomize();
    std::string notice = NoticeFor(random_.Random(100));
    // The reset makes a new test start at object 1, with the bug first moving up, since its top
    // decreases.
    count_ = 0;
    numbers_.clear();
    bugDirection_ = -1;
    running_ = true;
    return notice;
}

StressTickOutcome StressTest::Tick(int loadPercent) {
    if (!running_) {
        return StressTickOutcome::Idle;
    }
    // The limit is checked before creating, so count_ never goes past MaxObjects.
    if (count_ == MaxObjects || loadPercent > LoadLimitPercent) {
        return StressTickOutcome::StopRequested;
    }
    ++count_;
    if (!CreateStressObject(count_)) {
        // The count is rolled back so that Finish checks only objects that were created.
        --count_;
        return StressTickOutcome::StopRequested;
    }
    return StressTickOutcome::Created;
}

bool StressTest::CreateStressObject(int index) {
    if (index < 1 || index > MaxObjects) {
        return false;
    }
    // The number drawn is 0..MaxObjects-1; numbers_ is indexed from 1, and its slot 0 stays
    // unused.
    const std::int32_t number = random_.Random(MaxObjects);
    if (numbers_.size() <= static_cast<std::size_t>(index)) {
        numbers_.resize(static_cast<std::size_t>(index) + 1);
    }
    numbers_[static_cast<std::size_t>(index)] = number;
    return objects_.CreateObject(index, std::to_string(number));
}

int StressTest::FreeStressObjects(const std::function<void(int index)>& onFreeFailure) {
    int errors = 0;
    for (int i = 1; i <= count_; ++i) {
        // A hint that differs from the stored number counts as one read/write error. A missing
        // object returns an empty hint, which also counts.
        if (objects_.HintOf(i) != std::to_string(numbers_[static_cast<std::size_t>(i)])) {
            ++errors;
        }
        if (!objects_.FreeObject(i) && onFreeFailure) {
            onFreeFailure(i);
        }
    }
    return errors;
}

std::string StressTest::Finish(const std::function<void(int index)>& onFreeFailure) {
    // Measured before the objects go, so the summary names what the test held at its peak.
    const std::uint64_t heldBytes = objects_.HeldBytes();
    const int errors = FreeStressObjects(onFreeFailure);
    std::string summary = SummaryText(count_, OccupiedMemoryText(heldBytes, separators_), errors);
    // Abandon runs only after the summary is built, because it zeroes count_.
    Abandon();
    return summary;
}

void StressTest::Abandon() {
    objects_.FreeAll();
    numbers_.clear();
    count_ = 0;
    running_ = false;
}

BugStep StressTest::MoveBug(int top) {
    BugStep step = CrawlBug(top, bugDirection_);
    bugDirection_ = step.Direction;
    return step;
}

BugStep StressTest::CrawlBug(int top, int direction) {
    BugStep step{top, direction, std::nullopt};
    // The bug moves only while it is inside its range. Past an edge it is put back on the edge and
    // turned around. For example, at BugHighestTop with direction -1 it reaches BugHighestTop - 1,
    // so it returns to BugHighestTop heading +1 with the down picture.
    if (step.Top >= BugHighestTop && step.Top <= BugLowestTop) {
        step.Top += direction;
    }
    if (step.Top < BugHighestTop) {
        step = BugStep{BugHighestTop, +1, BugDownPicture};
    } else if (step.Top > BugLowestTop) {
        step = BugStep{BugLowestTop, -1, BugUpPicture};
    }
    return step;
}

std::string StressTest::RunningHint() const {
    return "Memory stress test is running, created objects: " + std::to_string(count_);
}

std::string StressTest::OccupiedMemoryText(std::uint64_t bytes, const NumberSeparators& separators) {
    // For example, 3145728 bytes divided by 1024 twice is 3, which is formatted with the locale's
    // separators and followed by " MB".
    return FormatFloat("0.00", static_cast<double>(bytes) / 1024 / 1024, separators) + " MB";
}

std::string StressTest::SummaryText(int count, const std::string& occupiedMemory, int errors) {
    return "The stress test has finished. " + std::to_string(count) + " objects created and freed up " +
           occupiedMemory + " occupied memory.\n" + "Integer Read/write errors: " + std::to_string(errors);
}

}  // namespace korvane
