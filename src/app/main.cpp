#include <cstdio>
#include <exception>

#include "app/ProgramEntry.h"

int main(int argc, char** argv) {
    // What fails before the event loop runs ends the run with its reason instead of an abort.
    try {
        return korvane::RunKorvane(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Korvane could not go on: %s\n", error.what());
    }
    return 1;
}
