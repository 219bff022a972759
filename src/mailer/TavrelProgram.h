#pragma once

#include "mailer/TavrelRun.h"

namespace korvane {

// Tavrel's whole life: the window, the run from the program folder beside the executable, the
// message loop. Gives the exit status: 0 when the report was sent, 1 when it was not, so the
// program that started it learns the outcome.
int RunTavrelProgram(int argc, char** argv, const TavrelOptions& options);

}  // namespace korvane
