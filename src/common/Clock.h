#pragma once

#include "common/DateTime.h"

namespace korvane {

// The logic asks for the time here and never calls the system clock itself.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() = 0;
};

// Local wall-clock time of the machine.
class SystemClock final : public Clock {
public:
    DateTime Now() override;
};

}  // namespace korvane
