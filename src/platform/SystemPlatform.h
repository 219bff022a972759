#pragma once

#include <memory>

#include "platform/Platform.h"

namespace korvane {

// The platform of the system the build chose (KORVANE_PLATFORM), reading the machine itself. Only
// the program entries call it; everything else is handed the Platform.
std::unique_ptr<Platform> MakeSystemPlatform();

}  // namespace korvane
