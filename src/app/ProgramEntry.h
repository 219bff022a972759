#pragma once

namespace korvane {

// The program: splash, windows, then the event loop until the main window closes.
int RunKorvane(int argc, char** argv);

}  // namespace korvane
