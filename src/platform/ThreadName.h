#pragma once

namespace korvane {

// Names the calling thread as the system's tools show it (top, perf, a debugger), so a thread's
// work can be told from the window thread's. The system keeps at most 15 bytes of it on Linux.
void NameThisThread(const char* name);

}  // namespace korvane
