/*
 * Gives the rest of the program the Windows implementation of Platform.
 */
#include "platform/SystemPlatform.h"
#include "platform/windows/WindowsPlatform.h"

namespace korvane {

std::unique_ptr<Platform> MakeSystemPlatform() { return std::make_unique<WindowsPlatform>(); }

}  // namespace korvane
