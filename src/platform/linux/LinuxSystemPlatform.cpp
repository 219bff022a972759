#include "platform/SystemPlatform.h"
#include "platform/linux/LinuxPlatform.h"

namespace korvane {

std::unique_ptr<Platform> MakeSystemPlatform() { return std::make_unique<LinuxPlatform>(); }

}  // namespace korvane
