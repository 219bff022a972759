#include "mailer/TavrelProgram.h"

// Takes no arguments but --help and ignores any other: every file is found from the program's own
// folder and the data folder its rule gives. The
// shipped program has no way to redirect its port or its trusted roots.
int main(int argc, char** argv) { return korvane::RunTavrelProgram(argc, argv, {}); }
