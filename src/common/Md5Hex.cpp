#include "common/Md5Hex.h"

#include <openssl/evp.h>

#include <array>

#include "common/HexText.h"
namespace korvane {

std::string Md5Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // MD5 is built into every OpenSSL provider set, so the one-shot digest cannot fail for lack of it.
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return HexText(std::span(digest.data(), length), HexCase::Upper);
}

}  // namespace korvane
