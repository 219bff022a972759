#include "mailer/TavrelProgram.h"

// Takes no arguments and ignores any: every file is found from the program's own folder. The
// shipped program has no way to redirect its port or its trusted roots.
int main(int argc, char** argv) { return korvane::RunTavrelProgram(argc, argv, {}); }
