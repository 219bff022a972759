#pragma once

#include <cstdint>
#include <filesystem>

// The running program itself, for programs that have no platform object (the mailer), implemented
// once per system by the backend the build chose.
namespace korvane {

std::uint32_t OwnProcessId();
// The running executable; empty when the system cannot tell it.
std::filesystem::path OwnExecutablePath();

}  // namespace korvane
