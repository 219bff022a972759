#include <malloc.h>

#include "platform/SystemPlatform.h"
#include "platform/linux/LinuxPlatform.h"

namespace korvane {

std::unique_ptr<Platform> MakeSystemPlatform() {
    // The C library serves a block of 128 KiB or more from a mapping of its own and gives it back
    // when it is freed, but raises that size to the largest such block freed so far; from then on
    // the buffers of a file hash or of a large process list stay in the heaps of the threads that
    // used them, megabytes for the whole run. A fixed size keeps giving them back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return std::make_unique<LinuxPlatform>();
}

}  // namespace korvane
