// settings.ini as both programs read it, and the lines it gives through a write and a read.
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "settings/SettingsFile.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFolder folder;

    const auto file = folder.Write("settings.ini", fuzz::Bytes(data, size));
    const std::optional<Settings> read = ReadSettingsFile(file);
    if (!read) return 0;
    // Whatever a file gives, every line then survives writing and reading unchanged.
    const std::vector<std::string> lines = SettingsLines(*read);
    fuzz::Require(SettingsLines(ParseSettingsLines(lines)) == lines);
    return 0;
}
