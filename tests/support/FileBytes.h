#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvane::test {

// A file's whole content read with the standard library, not with the code under test; empty when
// the file cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Writes bytes as the whole file, making its folders first, with the standard library.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace korvane::test
