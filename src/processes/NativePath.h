#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The first "system32" of a path, in any case, spelled "sysnative", and back. The file helpers
// try both spellings, because a 32-bit program sees the 64-bit system folder only as "sysnative".
std::string SpellSysnative(std::string_view path);
std::string SpellSystem32(std::string_view path);

}  // namespace korvane
