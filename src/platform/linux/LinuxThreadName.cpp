#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ThreadName.h"

namespace korvane {

void NameThisThread(const char* name) {
    // Longer names are refused whole, so the name is cut to what the system keeps.
    const std::string kept(name, std::min<std::size_t>(std::strlen(name), 15));
    ::pthread_setname_np(::pthread_self(), kept.c_str());
}

}  // namespace korvane
