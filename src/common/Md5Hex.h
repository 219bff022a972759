#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The MD5 digest of the bytes as 32 upper-case hexadecimal digits, the 16 digest bytes in order.
std::string Md5Hex(std::string_view bytes);

}  // namespace korvane
