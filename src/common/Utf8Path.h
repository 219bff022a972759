#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvane {

// Every text of the program is UTF-8, but a path made from a plain std::string or turned back with
// path::string() goes through the C library's code page on Windows, which garbles (or refuses) any
// character outside it. These two convert through char8_t instead, which is UTF-8 on every system.

// The path a UTF-8 text names. Bytes that are not UTF-8 cannot name a file on Windows; there each
// becomes U+FFFD rather than failing (on Linux a path is any bytes, and they are kept as they are).
std::filesystem::path PathFromUtf8(std::string_view utf8);

// The path as UTF-8. A Windows name holding half a surrogate pair has no UTF-8 form; that half
// becomes U+FFFD.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace korvane
