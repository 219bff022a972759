#include "common/Clock.h"

#include <time.h>

namespace korvane {

DateTime SystemClock::Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return LocalDateTimeFromUnix(now.tv_sec, static_cast<int>(now.tv_nsec / 1'000'000));
}

}  // namespace korvane
