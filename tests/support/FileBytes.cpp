/*
 * Reads and writes whole files in binary mode through standard streams only.
 */
#include "support/FileBytes.h"

#include <fstream>
#include <iterator>

namespace korvane::test {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so the range is empty and an empty
    // string comes back.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    // A bare file name has no parent, so no folder is created for it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The temporary stream flushes and closes when the statement ends.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace korvane::test
