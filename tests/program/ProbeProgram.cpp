#include <unistd.h>

// A program that only waits until it is ended, started by the tests under a name of their own so
// that the monitor finds it new.
int main() {
    for (;;) pause();
}
