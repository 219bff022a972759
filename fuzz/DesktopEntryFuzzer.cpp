// Desktop entries and user-dirs.dirs, as the icon look-up and the launchers read them; an Exec
// value made from a program path gives that path back.
#include "FuzzFolder.h"
#include "platform/linux/DesktopIcons.h"
#include "platform/linux/XdgLaunchers.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    const DesktopEntry entry = ParseDesktopEntry(text);
    (void)ExecProgram(entry.Exec);
    (void)ExecProgram(text);
    (void)ParseDesktopFolder(text, "/home/user");

    // An absolute path without NUL or line breaks, as a program path can be.
    if (!text.empty() && text.front() == '/' && text.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos) {
        const auto back = ExecProgram(DesktopEntryExec(std::filesystem::path(text)));
        fuzz::Require(back && *back == std::filesystem::path(text));
    }
    return 0;
}
