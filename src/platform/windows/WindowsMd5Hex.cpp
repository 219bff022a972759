// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <array>

#include "common/HexText.h"
#include "common/Md5Hex.h"

namespace korvane {

std::string Md5Hex(std::string_view bytes) {
    // MD5 is one of the system's own providers, so opening it and the one-shot hash cannot fail
    // for lack of it.
    std::array<unsigned char, 16> digest{};
    BCRYPT_ALG_HANDLE md5 = nullptr;
    if (BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&md5, BCRYPT_MD5_ALGORITHM, nullptr, 0))) {
        ::BCryptHash(md5, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                     static_cast<ULONG>(bytes.size()), digest.data(), static_cast<ULONG>(digest.size()));
        ::BCryptCloseAlgorithmProvider(md5, 0);
    }
    return HexText(digest, HexCase::Upper);
}

}  // namespace korvane
