#include <gtest/gtest.h>

#include "common/Result.h"

namespace korvane {
namespace {

// A failure is told by how it was made, never by its text: a system call can fail with an
// empty message.
TEST(Status, AFailureFailsWhateverItsText) {
    EXPECT_TRUE(Status::Success());
    EXPECT_TRUE(Status{});
    EXPECT_FALSE(Status::Failure(""));
    EXPECT_FALSE(Status::Failure("").Ok());
    const Status failed = Status::Failure("No space left on device");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error, "No space left on device");
}

TEST(Result, AFailureWithAnEmptyTextHasNoValue) {
    const Result<int> failed = Result<int>::Failure("");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(Result<int>(0));
}

}  // namespace
}  // namespace korvane
