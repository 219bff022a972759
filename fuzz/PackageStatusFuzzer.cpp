// The package database's status file and a copyright file, as the version texts are read.
#include "FuzzFolder.h"
#include "platform/linux/PackageStatus.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    (void)ParsePackageStatus(text);
    const std::string copyright = ParseCopyrightLine(text);
    fuzz::Require(copyright.find('\n') == std::string::npos);
    return 0;
}
