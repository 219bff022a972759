#pragma once

#include <string>

#include "common/DateTime.h"

namespace korvane {

// The one time stamp of logs, lists, hints and status lines: "yyyy.mm.dd hh:nn:ss", 24-hour clock.
std::string TimeStampText(DateTime value);

}  // namespace korvane
