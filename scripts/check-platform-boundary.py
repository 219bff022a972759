#!/usr/bin/env python3
"""Fails when a system call is made outside the platform backends.

Three checks, all over src/:
1. Every file outside a backend folder (src/platform/linux, src/platform/windows) is read for the
   headers and calls of a particular system: POSIX headers, another backend's headers, the Qt
   classes that start programs, and the POSIX calls the backends wrap. Since every project header
   is read too, no such header is reachable from the logic, the forms or the fake through our own
   files.
2. The logic library and the fake backend are compiled (syntax only) with the MinGW-w64 cross
   compiler, so they are shown to build for Windows as they are. The forms need Qt, which has no
   MinGW build here; the first check covers them.
3. Outside the backends a path becomes a text, and a text a path, only through common/Utf8Path:
   path::string() and its kin convert through the C library's code page on Windows, garbling any
   name outside it, and path::c_str() is a wide text there. Every string(), wstring(), u8string()
   ... call is flagged (nothing else in src/ has such a member), as are char8_t (the hand-made
   UTF-8 conversions) and c_str() on what is plainly a path: a name the file or its header declares
   as a path, or a path member's result such as parent_path().

Usage: check-platform-boundary.py BUILD_DIR   (a configured build: its compile_commands.json)
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
BACKENDS = [SRC / "platform" / "linux", SRC / "platform" / "windows"]
MINGW = "x86_64-w64-mingw32-g++-posix"

SYSTEM_HEADER = re.compile(
    r"^[ \t]*#[ \t]*include[ \t]*<("
    r"unistd\.h|fcntl\.h|signal\.h|csignal|time\.h|pwd\.h|grp\.h|dirent\.h|poll\.h|netdb\.h|"
    r"spawn\.h|dlfcn\.h|pthread\.h|termios\.h|sys/[^>]*|arpa/[^>]*|netinet/[^>]*|"
    r"linux/[^>]*|windows\.h|QProcess|QDesktopServices)>",
    re.M)
BACKEND_HEADER = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"platform/(linux|windows)/', re.M)
SYSTEM_CALL = re.compile(
    r"\b(QProcess|QDesktopServices|localtime_r|gmtime_r|clock_gettime|getpid|fsync|fchmod|ftruncate|"
    r"pread|pwrite|sigaction|socketpair|inet_pton|inet_ntop|fork|execv|execvp|popen|waitpid|"
    r"readlink)\b|/proc/self")
# A path's text in the code page, or hand-converted: only common/Utf8Path may do this.
PATH_TEXT = re.compile(
    r"\.(string|wstring|u8string|u16string|u32string|generic_string|generic_wstring|generic_u8string)"
    r"\(\)|\bchar8_t\b")
# A name declared as a path: a variable, a parameter or a member.
PATH_DECLARATION = re.compile(r"\b(?:std::filesystem::|fs::)path\b[ \t]*(?:const\b[ \t]*)?[&*]?[ \t]*(\w+)")
# c_str() on the result of a path's member that gives a path.
PATH_MEMBER_C_STR = re.compile(
    r"\b(?:path|parent_path|filename|stem|extension|root_path|relative_path|lexically_normal)\(\)\.c_str\(\)")
# The places that must keep a path's own text, with why.
PATH_TEXT_ALLOWED = {
    "src/common/Utf8Path.cpp": "the conversion itself",
    "src/ui/SoundModule.cpp": "the Linux sound module: a path's text is its bytes there, and it links no logic",
}
# Comments, string texts and include lines (checked above) may name these freely.
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|^[ \t]*#[ \t]*include[^\n]*', re.S | re.M)


def in_backend(path: Path) -> bool:
    return any(backend in path.parents for backend in BACKENDS)


def scan() -> list[str]:
    faults = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in {".h", ".cpp", ".hpp", ".ui"} or in_backend(path):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        relative = path.relative_to(ROOT)
        for match in SYSTEM_HEADER.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            faults.append(f"{relative}:{line}: includes <{match.group(1)}>")
        for match in BACKEND_HEADER.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            faults.append(f"{relative}:{line}: includes a header of the {match.group(1)} backend")
        code = COMMENT_OR_TEXT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
        for match in SYSTEM_CALL.finditer(code):
            line = code.count("\n", 0, match.start()) + 1
            faults.append(f"{relative}:{line}: calls {match.group(0)}")
        if relative.as_posix() not in PATH_TEXT_ALLOWED:
            header = path.with_suffix(".h")
            faults += path_text_faults(relative, code, header if header != path and header.is_file() else None)
    return faults


def path_text_faults(relative: Path, code: str, header: Path | None) -> list[str]:
    """The conversions between paths and texts in code (comments and texts taken out) that do not go
    through common/Utf8Path."""
    faults = []
    for match in PATH_TEXT.finditer(code):
        line = code.count("\n", 0, match.start()) + 1
        faults.append(f"{relative}:{line}: converts a path with {match.group(0).lstrip('.')}: "
                      "use Utf8FromPath or PathFromUtf8 (common/Utf8Path.h)")
    declared = code
    if header is not None:
        declared += COMMENT_OR_TEXT.sub("", header.read_text(encoding="utf-8", errors="replace"))
    names = set(PATH_DECLARATION.findall(declared))
    named = re.compile(r"\b(?:" + "|".join(map(re.escape, sorted(names))) + r")\.c_str\(\)") if names else None
    for pattern in filter(None, (named, PATH_MEMBER_C_STR)):
        for match in pattern.finditer(code):
            line = code.count("\n", 0, match.start()) + 1
            faults.append(f"{relative}:{line}: takes a path's c_str(), a wide text on Windows: "
                          "use Utf8FromPath (common/Utf8Path.h)")
    return faults


def sources_of(build: Path, targets: list[str]) -> list[Path]:
    commands = json.loads((build / "compile_commands.json").read_text())
    found = set()
    for entry in commands:
        output = entry.get("output", "") or entry.get("command", "")
        if any(f"/{target}.dir/" in output for target in targets):
            found.add(Path(entry["file"]).resolve())
    return sorted(found)


def openssl_headers(folder: Path) -> None:
    # OpenSSL's headers are plain C for every system, but Debian keeps the configuration headers in
    # the machine's own folder: both halves are joined here without the machine's other headers.
    target = folder / "openssl"
    target.mkdir(parents=True)
    for source in (Path("/usr/include/openssl"), Path("/usr/include/x86_64-linux-gnu/openssl")):
        if source.is_dir():
            for header in source.iterdir():
                link = target / header.name
                if not link.exists():
                    link.symlink_to(header)


def fingerprint(build: Path, sources: list[Path]) -> str:
    # Every file a source may include is under src/ or the generated folder, so their contents
    # with this script's own tell whether a compile that passed would pass again.
    digest = hashlib.sha256()
    files = [Path(__file__).resolve(), *sources, *sorted(SRC.rglob("*.h")),
             *sorted((build / "generated").rglob("*"))]
    for path in files:
        if path.is_file():
            digest.update(str(path).encode() + b"\0" + path.read_bytes() + b"\0")
    return digest.hexdigest()


def cross_compile(build: Path) -> list[str]:
    if shutil.which(MINGW) is None:
        return [f"{MINGW} is missing: install the Debian package g++-mingw-w64-x86-64-posix (make test does)"]
    sources = sources_of(build, ["korvane_logic", "korvane_platform_fake"])
    if not sources:
        return [f"no sources of korvane_logic in {build}/compile_commands.json"]
    stamp = build / "platform-boundary.stamp"
    current = fingerprint(build, sources)
    if stamp.is_file() and stamp.read_text() == current:
        return []
    errors = compile_all(build, sources)
    if not errors:
        stamp.write_text(current)
    return errors


def compile_all(build: Path, sources: list[Path]) -> list[str]:
    with tempfile.TemporaryDirectory(prefix="korvane-mingw-") as include:
        openssl_headers(Path(include))

        def compile_one(source: Path) -> str:
            command = [MINGW, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror",
                       "-I", str(SRC), "-I", str(build / "generated"), "-idirafter", include, str(source)]
            done = subprocess.run(command, capture_output=True, text=True)
            return "" if done.returncode == 0 else done.stderr

        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            return [error for error in pool.map(compile_one, sources) if error]


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults = scan() + cross_compile(Path(sys.argv[1]).resolve())
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("platform boundary: system calls or path texts outside src/platform/ (see above)", file=sys.stderr)
        return 1
    print("platform boundary: no system call outside the backends; logic and fake build for Windows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
