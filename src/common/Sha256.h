#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace korvane {

// A SHA-256 digest built from pieces, so a file far larger than memory can be fingerprinted.
// OpenSSL's on Linux, the system's own on Windows (in its backend).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::string_view bytes);
    // The digest of every piece so far as 64 lower-case hexadecimal digits, as sha256sum writes it;
    // the digest starts again empty afterwards.
    std::string FinishHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// Whether text can be a digest FinishHex gave.
inline bool IsSha256Hex(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace korvane
