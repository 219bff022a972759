#!/usr/bin/env python3
"""Runs a full-screen terminal program on a pseudo-terminal of its own and throws its output away.

    scripts/run-in-terminal.py PID_FILE COMMAND [ARGUMENT...]

The idle measurement runs the terminal process viewers with it: they draw only on a terminal and
stop when nobody reads what they draw. The program's process ID is written to PID_FILE; the
terminal is 160 columns by 50 lines. SIGTERM ends the program, then this host.
"""
import fcntl
import os
import select
import signal
import struct
import sys
import termios


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    pid_file, command = sys.argv[1], sys.argv[2:]
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 160, 0, 0))
    child = os.fork()
    if child == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(master)
        os.close(slave)
        os.environ["TERM"] = "xterm-256color"
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    os.close(slave)
    with open(pid_file, "w", encoding="ascii") as out:
        out.write(f"{child}\n")

    def end(_signal, _frame):
        try:
            os.kill(child, signal.SIGTERM)
        except ProcessLookupError:
            pass

    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    while True:
        try:
            ready, _, _ = select.select([master], [], [], 1.0)
            if ready and not os.read(master, 65536):
                break
        except OSError:
            break  # the terminal closes when the program has ended
        finished, status = os.waitpid(child, os.WNOHANG)
        if finished:
            return os.waitstatus_to_exitcode(status)
    _, status = os.waitpid(child, 0)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
