/*
 * Gives each test a fresh TempFolder and helpers that write, read and list files in it. The
 * helpers use standard streams in binary mode.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace korvane::test {

// A fresh folder per test, removed afterwards, with its files written and read as raw bytes.
class FolderFixture : public testing::Test {
protected:
    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // The braces build a default end-of-stream iterator, so the whole file is read; an
        // unreadable file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        // directory_iterator lists entries in no specified order, so a test that compares names
        // should sort them first.
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // gtest builds a new fixture for each test, so every test gets its own folder, which is
    // removed when the fixture is destroyed.
    TempFolder folder_;
};

}  // namespace korvane::test
